// The script's wait for the network: its cap in seconds, given or the default, and the
// lines that are refused.
#include <gtest/gtest.h>

#include "game/automation/automation_script.h"

using namespace morvel::game;

namespace {

// One script text and what parsing it must give. Only one of the last two fields is read for a
// row: capSeconds when parses is true, refusal when it is false, so the other is filled with 0 or
// "".
struct NetworkLine {
    const char* text;
    bool parses;
    int capSeconds;        ///< when it parses
    const char* refusal;   ///< part of the error when it does not
};

class NetworkLines : public ::testing::TestWithParam<NetworkLine> {};

// A refused row ends at the return, because a script that failed to parse has no events to check.
TEST_P(NetworkLines, WaitUpToTheirCapAfterTheirFrame) {
    const NetworkLine& c = GetParam();
    Script script;
    std::string error;
    ASSERT_EQ(parseScript(c.text, script, error), c.parses) << error;
    if (!c.parses) {
        EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
        return;
    }
    ASSERT_EQ(script.events.size(), 2u);
    // The second row writes its dump line before the wait, yet the wait is still expected at index
    // 0: events are ordered by frame, 199 before 200, not by their place in the text.
    const ScriptEvent& wait = script.events[0];
    EXPECT_EQ(wait.kind, ScriptEvent::Kind::Network);
    EXPECT_EQ(wait.frame, 199);
    EXPECT_EQ(wait.number, c.capSeconds);
    EXPECT_EQ(script.events[1].kind, ScriptEvent::Kind::Dump) << "the dump after it keeps its place";
    EXPECT_EQ(script.lastFrame(), 200) << "a wait is no end";
}

INSTANTIATE_TEST_SUITE_P(
    Script, NetworkLines,
    ::testing::Values(NetworkLine{"199 network\n200 dump d.json\n", true, kNetworkWaitSeconds, ""},
                      NetworkLine{"200 dump d.json\n199 network 3  # a slow server\n", true, 3, ""},
                      NetworkLine{"199 network 0\n200 dump d.json\n", false, 0, "line 1: \"network\" takes the most seconds"},
                      NetworkLine{"200 dump d.json\n199 network soon\n", false, 0, "line 2: \"network\" takes the most seconds"},
                      NetworkLine{"199 network 2.5\n", false, 0, "\"network\" takes the most seconds"},
                      NetworkLine{"199 network 3 4\n", false, 0, "unexpected \"4\" after \"network\""}),
    [](const auto& info) { return std::to_string(info.index); });

}  // namespace
