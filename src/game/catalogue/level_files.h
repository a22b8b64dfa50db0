#pragma once
#include <string>

#include "game/catalogue/level_record.h"

namespace morvel::game {

/// Picture files of a level: "tex/base/" + key + ".png".
std::string basePicturePath(const std::string& key);

/// A "languages" or "imageLanguages" line that names the language (e.g. "de").
bool lineListsLanguage(const ModifierLine* line, const std::string& language);

/// The picture key of a record: the level id, the id and language table code ("cn" reads
/// "zh", "jp" "ja") when a "languages" line lists the device's language, "bonus" + message kind for a catalogue bonus level.
std::string pictureKeyFor(const LevelRecord& record, const std::string& systemLanguage, bool userLevel);

}  // namespace morvel::game
