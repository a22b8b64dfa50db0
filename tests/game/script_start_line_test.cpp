// The script's first line: a play position or a player's own slot, with a seed and a device,
// and the lines that are refused.
#include <gtest/gtest.h>

#include "game/automation/automation_script.h"

using namespace morvel::game;

namespace {

struct StartLine {
    const char* text;
    bool parses;
    int position, slot;   ///< when it parses
    uint64_t seed;        ///< 0: none given
    const char* refusal;  ///< part of the error when it does not
    bool testRun = false; ///< the slot is played as the editor's test run
};

class StartLines : public ::testing::TestWithParam<StartLine> {};

TEST_P(StartLines, NameWhereTheRunBegins) {
    const StartLine& c = GetParam();
    Script s;
    std::string error;
    ASSERT_EQ(parseScript(std::string(c.text) + "\n20 down 10 10\n21 up\n", s, error), c.parses) << error;
    if (!c.parses) {
        EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
        return;
    }
    EXPECT_EQ(s.startPosition, c.position);
    EXPECT_EQ(s.startSlot, c.slot);
    EXPECT_EQ(s.seed.value_or(0), c.seed);
    EXPECT_EQ(s.startSlotTestRun, c.testRun);
    EXPECT_EQ(s.events.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Script, StartLines,
    ::testing::Values(StartLine{"start 7 seed 3 device desktop", true, 7, 0, 3, ""},
                      StartLine{"start slot 4 seed 1 device desktop", true, 0, 4, 1, ""},
                      StartLine{"start slot 101", true, 0, 101, 0, ""},
                      StartLine{"start slot 4 test seed 1 device desktop", true, 0, 4, 1, "", true},
                      StartLine{"start slot 4 test", true, 0, 4, 0, "", true},
                      StartLine{"start slot 4 seed 1 test", false, 0, 0, 0, "expected \"seed <n>\""},
                      StartLine{"start slot 0", false, 0, 0, 0, "slot from 1 to 101"},
                      StartLine{"start slot 102", false, 0, 0, 0, "slot from 1 to 101"},
                      StartLine{"start slot", false, 0, 0, 0, "slot from 1 to 101"},
                      StartLine{"start slot 2 7", false, 0, 0, 0, "expected \"seed <n>\""},
                      StartLine{"start seven", false, 0, 0, 0, "play position"},
                      StartLine{"start slot 2\nstart 3", false, 0, 0, 0, "must come before every event"}));

}  // namespace
