// Which level follows a won one, and the words under the victory photograph.
#include <gtest/gtest.h>

#include "base/log.h"
#include "game/catalogue/level_navigation.h"
#include "game/play/victory/victory_screen.h"

using namespace morvel::game;

namespace {

/// Regular positions 1 … 5 (ids 11 … 15), bonus 6 and 7 (ids 105, 106), the bill last (8).
Catalogue catalogue() {
    nlohmann::json levels = {{"levels", nlohmann::json::array()}};
    // Wraps a name and optional further lines into a record. The call for 105 yields [["Bonus 1",
    // 290, 60, 200], ["1", "a"]], so extra must begin with a comma.
    auto add = [&](int id, const std::string& name, const std::string& extra = "") {
        std::string rec = "[[\"" + name + "\", 290, 60, 200]" + extra + "]";
        nlohmann::json entry;
        entry["id"] = id;
        entry["record"] = nlohmann::json::parse(rec);
        levels["levels"].push_back(entry);
    };
    for (int id = 11; id <= 15; ++id) add(id, "Level " + std::to_string(id));
    add(103, "Bill");
    add(105, "Bonus 1", ", [\"1\", \"a\"]");
    add(106, "Bonus 2", ", [\"1\", \"b\"]");
    // Only the regular ids are listed. buildCatalogue itself adds the bonus levels behind them and
    // the bill at the end, which the parameterised test below checks before it uses positions.
    nlohmann::json order = {{"levelOrder", {11, 12, 13, 14, 15}}, {"levelOrderOld", nlohmann::json::array()}};
    Catalogue c;
    EXPECT_TRUE(buildCatalogue(levels, order, {}, c));
    return c;
}

/// Progress with the levels at these positions finished.
Progress finishedAt(const Catalogue& c, const std::vector<int>& positions) {
    Progress p;
    // Progress is kept by level id, counted from 0, and not by position: position 6 is id 105 and
    // sets entry 104.
    for (int pos : positions) p.finishedLevels[static_cast<size_t>(c.levelIdAt(pos) - 1)] = true;
    return p;
}

// One situation for the tap's rule; all numbers in it are positions, not ids.
struct NextCase {
    const char* what;
    std::vector<int> finishedPositions;
    int current;
    bool replay;
    int expected;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of NextCase. Without
// it a failing case would be printed as raw bytes.
void PrintTo(const NextCase& c, std::ostream* os) { *os << c.what; }

class NextLevelTest : public ::testing::TestWithParam<NextCase> {};

TEST_P(NextLevelTest, ChoosesTheNextPosition) {
    morvel::logging::setQuiet(true);
    const auto& c = GetParam();
    Catalogue cat = catalogue();
    // The cases speak of positions, so a changed order would make their numbers meaningless; the
    // test stops here in that event.
    ASSERT_EQ(cat.levelOrder, (std::vector<int>{11, 12, 13, 14, 15, 105, 106, 103}));
    Progress p = finishedAt(cat, c.finishedPositions);
    EXPECT_EQ(nextLevelPosition(cat, p, c.current, c.replay), c.expected) << c.what;
}

// An unfinished level ahead goes before one left behind: with 2 and 5 open, winning 3 leads to 5,
// and winning 5 then leads back to 2. When nothing is open the walk goes on by one, from 4 to 5,
// but stays at 8 because nothing follows. Test names allow no blanks or punctuation, so cases are
// named by index and PrintTo supplies the sentence.
INSTANTIATE_TEST_SUITE_P(
    Rule, NextLevelTest,
    ::testing::Values(
        NextCase{"on to the next unfinished ahead", {1, 2}, 2, false, 3},
        NextCase{"finished ones ahead are jumped", {1, 2, 3, 4}, 2, false, 5},
        NextCase{"a skipped level behind waits while one lies ahead", {1, 3, 4}, 3, false, 5},
        NextCase{"last regular won with one skipped: back to it, not the bonus", {1, 3, 4, 5}, 5, false, 2},
        NextCase{"bonus only once every regular level is done", {1, 2, 3, 4, 5}, 5, false, 6},
        NextCase{"from below the last regular level the bonus is avoided", {1, 2, 3, 4, 5, 6}, 3, false, 7},
        NextCase{"everything finished at the last position: the same level again", {1, 2, 3, 4, 5, 6, 7, 8}, 8,
                 false, 8},
        NextCase{"everything finished elsewhere: walk on", {1, 2, 3, 4, 5, 6, 7, 8}, 4, false, 5},
        NextCase{"replay mode walks on position by position", {1, 2, 3}, 1, true, 2},
        NextCase{"replay mode ignores unfinished levels", {}, 4, true, 5}),
    [](const ::testing::TestParamInfo<NextCase>& info) { return "case" + std::to_string(info.index); });

/// The back key on the victory screen searches differently from the tap.
struct BackKeyCase {
    const char* what;
    std::vector<int> finishedPositions;
    int current;
    int expected;
    int tapWouldGive;  ///< the tap's rule (without replay mode) in the same place
};

void PrintTo(const BackKeyCase& c, std::ostream* os) { *os << c.what; }

class BackKeyNextLevelTest : public ::testing::TestWithParam<BackKeyCase> {};

// Both rules run on the same catalogue and progress, so each case also records where the back key
// and the tap part ways.
TEST_P(BackKeyNextLevelTest, ChoosesTheNextPosition) {
    morvel::logging::setQuiet(true);
    const auto& c = GetParam();
    Catalogue cat = catalogue();
    Progress p = finishedAt(cat, c.finishedPositions);
    EXPECT_EQ(backKeyNextLevelPosition(cat, p, c.current), c.expected) << c.what;
    EXPECT_EQ(nextLevelPosition(cat, p, c.current, false), c.tapWouldGive) << c.what;
}

// The rules differ in two cases. At 5 with only the bill open, the tap goes to 8 and the back key
// to 6. At 3 with 7 and 8 open, the tap goes to the bonus at 7 and the back key just steps to 4.
// In the other cases both agree.
INSTANTIATE_TEST_SUITE_P(
    Rule, BackKeyNextLevelTest,
    ::testing::Values(BackKeyCase{"on to the next unfinished ahead", {1, 2}, 2, 3, 3},
                      BackKeyCase{"the bill is passed over for the next position", {1, 2, 3, 4, 5, 6, 7}, 5, 6, 8},
                      BackKeyCase{"the bonus waits for a skipped regular level", {1, 2, 3, 5}, 5, 4, 4},
                      BackKeyCase{"when the bonus is avoided the fallback stays among the regular levels",
                                  {1, 2, 3, 4, 5, 6}, 3, 4, 7},
                      BackKeyCase{"everything finished at the last position: the same level", {1, 2, 3, 4, 5, 6, 7, 8},
                                  8, 8, 8}),
    [](const ::testing::TestParamInfo<BackKeyCase>& info) { return "case" + std::to_string(info.index); });

// The hyphens are replaced before the article is looked for: "-dem-Teller" turns into " dem
// Teller" and then loses its first word. The article must be a whole word, so the "der" inside
// "Feder" stays.
TEST(PickerDisplayName, HyphensAsBlanksAndALeadingArticleLeftOut) {
    EXPECT_EQ(pickerDisplayName("Birthday-Cake"), "Birthday Cake");
    EXPECT_EQ(pickerDisplayName("der Mond"), "Mond");
    EXPECT_EQ(pickerDisplayName("-dem-Teller"), "Teller") << "a leading hyphen becomes the leading blank";
    EXPECT_EQ(pickerDisplayName("Feder"), "Feder");
    EXPECT_EQ(pickerDisplayName("Wunder der Natur"), "Wunder der Natur") << "only at the start";
}

TEST(VictoryTagline, OnInAndUnderAndHyphensAsSpaces) {
    morvel::logging::setQuiet(true);
    Texts t;
    // These are the game's real texts from the source tree, so rewording the English data also
    // changes what is expected below.
    loadTexts(std::string(MORVEL_SOURCE_DIR) + "/data", "en", t);
    // Only the name and the kinds of the lines matter to the tagline, so the lines carry no
    // fields.
    auto record = [](const std::string& name, std::vector<std::string> kinds) {
        LevelRecord r;
        r.nameLine.name = name;
        for (auto& k : kinds) r.lines.push_back({k, {}});
        return r;
    };
    EXPECT_EQ(victoryTagline(t, record("Pancake", {})), "Morvel on Pancake");
    EXPECT_EQ(victoryTagline(t, record("Birthday-Cake", {})), "Morvel on Birthday Cake");
    // The first of the IN and UNDER lines decides. Bathtub and Bridge have both, in opposite
    // order, and get different words; a record with neither gets "on".
    EXPECT_EQ(victoryTagline(t, record("Bathtub", {"IN", "UNDER"})), "Morvel in Bathtub");
    EXPECT_EQ(victoryTagline(t, record("Bridge", {"UNDER", "IN"})), t.morvelUnder(2) + " Bridge");

    Texts ko;
    loadTexts(std::string(MORVEL_SOURCE_DIR) + "/data", "ko", ko);
    // In Korean the object's name comes first and the words follow it, the reverse of the English
    // order.
    EXPECT_EQ(victoryTagline(ko, record("팬케이크", {})), "팬케이크 " + ko.menuText(3));
}

}  // namespace
