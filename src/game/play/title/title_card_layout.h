#pragma once
#include <array>
#include <functional>
#include <string>

#include "game/catalogue/level_record.h"

namespace morvel::game {

struct Texts;

/// Everything the title card's wording depends on.
struct TitleCardInput {
    const LevelRecord* record = nullptr;
    int position = 1;                 ///< play position (catalogue levels)
    bool isBill = false;
    bool isCatalogueBonus = false;
    bool isUserLevel = false;
    std::string userLevelAuthor;      ///< empty: no author
    bool userNamePicture = false;     ///< the user level's hand-written name stands for the name
    std::string systemLanguage = "en";
    std::string morvelMod = "morvel";
    bool morvelIsVegan = false;
    double contentWidth = 384;
    double titleLineScale = 0.5;      ///< the six name lines' scale (0.4 for zh, ru, ko)
    bool teachControls = false;       ///< no level won yet: the card tells how to play
    /// Width in content units of `text` in the line font before scaling (made at 100 pt ×
    /// factors); the headline likewise with `measureHeadline`.
    std::function<double(const std::string&)> measureLine;
    std::function<double(const std::string&)> measureHeadline;
};

/// The card's words and layout numbers.
struct TitleCardLayout {
    std::string headline;
    double headlineScale = 0.5;
    std::array<std::string, 6> lines;
    /// Drawn scale of each line: the language's line scale, or less where a line had to shrink
    /// to stay on the screen.
    std::array<double, 6> lineScales{};
    int usedLines = 1;          ///< n
    double linesX = 0;          ///< left edge of the lines
    bool setsOneStillFrame = false;  ///< a bonus level wins after one still frame
    bool showCloneBands = false;
    int namePictureLine = 0;    ///< line (1 … 6) the user level name picture stands on, 0 none
    double ruleWidth = 0;
    /// Under the lower rule until the first win: how to drop and how to flip, centred, each
    /// at its scale (smaller than the name lines; less where a line would leave the screen).
    std::array<std::string, 2> controls;
    std::array<double, 2> controlsScales{};
    double controlsY(int i, double contentHeight) const { return lowerRuleY(contentHeight) + 34 + 26.0 * (i - 1); }
    double lineY(int i, double contentHeight) const { return contentHeight / 2 - 21.0 * usedLines + 42.0 * i - 20; }
    double upperRuleY(double contentHeight) const { return lineY(1, contentHeight) - 40; }
    double lowerRuleY(double contentHeight) const { return lineY(usedLines, contentHeight) + 45; }
};

/// Point size the card's headline is made at (drawn at `headlineScale`).
double titleHeadlinePointSize(const Texts& texts);
/// The share of the name lines' scale the controls lines are drawn at.
constexpr double kControlsScaleShare = 0.55;
/// Point size the card's lines are made at (drawn at `lineScales`).
double titleLinePointSize(const Texts& texts);

/// The wording and line breaking of a level's title card.
TitleCardLayout layoutTitleCard(const TitleCardInput& in, const Texts& texts);

}  // namespace morvel::game
