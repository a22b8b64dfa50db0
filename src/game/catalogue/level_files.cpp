#include "game/catalogue/level_files.h"

#include "game/catalogue/texts.h"

namespace morvel::game {

std::string basePicturePath(const std::string& key) { return "tex/base/" + key + ".png"; }

bool lineListsLanguage(const ModifierLine* line, const std::string& lang) {
    if (!line) return false;
    for (size_t i = 0; i < line->fields.size(); ++i)
        if (line->text(i) == lang) return true;
    return false;
}

std::string pictureKeyFor(const LevelRecord& record, const std::string& lang, bool userLevel) {
    if (userLevel) return "";
    if (record.isBonus && !record.lines.empty()) return "bonus" + record.lines[0].kind;
    std::string key = std::to_string(record.id);
    // Devices that report "cn" or "jp" read the Chinese or Japanese texts: their pictures too.
    const std::string table = languageTableCode(lang);
    if (lineListsLanguage(record.firstLine("languages"), table)) key += table;
    return key;
}

}  // namespace morvel::game
