#pragma once
#include <ctime>

#include "game/catalogue/catalogue.h"
#include "game/catalogue/texts.h"

namespace morvel::game {

/// The date texts of the records read ("{today}", "{today:%m/%d/%y}"): the local date of
/// the start, read once.
void setRecordDate(RecordEnvironment& env, const std::tm& localNow);

/// The device language's level names and "text" lines put into the records.
void applyLevelTexts(const Texts& texts, Catalogue& catalogue);

/// Position placeholders and the buzzer labels in a few records. The buzzer's second label
/// depends on whether the progress was reset before ("didReset.json").
void patchRecords(const Texts& texts, bool didReset, Catalogue& catalogue);

}  // namespace morvel::game
