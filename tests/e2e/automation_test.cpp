// The automation interface as a test tool meets it: every file it was asked for is written
// or the run says why and exits 1; a bad command line or script line is refused with a
// message and exit 2; a run with nothing to play does not pass for a game.
#include "game_runner.h"

namespace morvel::e2e {
namespace {

using Automation = GameRun;

/// A run that could not write a file it was asked for.
struct FailedWrite {
    // Becomes the last part of the test's name through the lambda in INSTANTIATE_TEST_SUITE_P, so
    // it must be unique within the suite and hold only letters, digits and underscores.
    const char* label;
    const char* script;   ///< "@" stands for the test's folder
    const char* options;  ///< likewise
    // Handed to run() as its draw argument. The screenshot cases need both values: with true the
    // write itself fails, with false the run must say there is no picture to write.
    bool draw;
    // Looked for as a substring of the output, after "@" is expanded here too, so a case may give
    // just the start of the message.
    const char* message;
};

// Expands every "@" in a case's text. The table is built before a test's folder is known, so
// script, options and message all pass through here and end up naming the same path: with root
// /tmp/t, "@/file/end.json" becomes "/tmp/t/file/end.json", and a lone "@" becomes the folder
// itself.
std::string inFolder(std::string text, const fs::path& root) {
    for (auto at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1))
        text.replace(at, 1, root.string());
    return text;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
// Without it a failing case is printed as raw bytes.
void PrintTo(const FailedWrite& c, std::ostream* os) { *os << c.label; }

class FailedWrites : public Automation, public ::testing::WithParamInterface<FailedWrite> {};

TEST_P(FailedWrites, SayWhyAndExitOne) {
    const auto& c = GetParam();
    // A regular file where a folder should be: no user, root included, may write below it.
    std::ofstream(root / "file") << "not a folder";
    // The blocking file has to exist before this call, since the game meets it while running.
    // run() also checks the exit code, so the test only has the message left to look at.
    run(inFolder(c.script, root), inFolder(c.options, root), c.draw, /*expectedExit=*/1);
    EXPECT_NE(output.find(inFolder(c.message, root)), std::string::npos) << output;
}

// Covers both ways to ask for a dump, a script line during the run and --dump-state at its end,
// and two obstacles: a file used as a folder, and a folder where the file should go. Only the
// first case pins the system's reason as well.
INSTANTIATE_TEST_SUITE_P(
    Automation, FailedWrites,
    ::testing::Values(
        FailedWrite{"ScriptDumpBelowAFile", "5 dump @/file/early.json\n", "--frames 10", false,
                    "cannot write the state dump @/file/early.json: Not a directory"},
        FailedWrite{"FinalDumpBelowAFile", "", "--frames 3 --dump-state @/file/end.json", false,
                    "cannot write the state dump @/file/end.json"},
        FailedWrite{"FinalDumpOverAFolder", "", "--frames 3 --dump-state @", false, "cannot write the state dump @"},
        FailedWrite{"ScreenshotBelowAFile", "2 screenshot @/file/shot.png\n", "--frames 3", true,
                    "cannot write the screenshot @/file/shot.png"},
        FailedWrite{"ScreenshotWithNothingDrawn", "2 screenshot @/shot.png\n", "--frames 3", false,
                    "nothing is drawn in this run"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Automation, ADumpCutShortByAFullDiskExitsOneAndKeepsTheOldDump) {
    fs::path dump = root / "early.json";
    // Valid JSON that no run would produce, so finding it again afterwards proves that the old
    // file was kept.
    std::ofstream(dump) << "{\"old\": true}\n";
    // The file size limit stands in for a full disk: the dump's first bytes go out, the rest
    // are refused. Ignoring the limit's signal makes the write fail instead of the game.
    shellPrefix = "ulimit -f 2; trap '' XFSZ; ";
    run("3 dump " + dump.string() + "\n", "--frames 5", /*draw=*/false, /*expectedExit=*/1);
    // "File too large" is the system's text for EFBIG, the error a write returns at the size limit
    // once SIGXFSZ is ignored.
    EXPECT_NE(output.find("cannot write the state dump " + dump.string() + ": File too large"), std::string::npos)
        << output;
    std::ifstream in(dump);
    // With exceptions off, a damaged file parses to a discarded value, which does not equal the
    // old dump; the check then fails instead of throwing.
    EXPECT_EQ(nlohmann::json::parse(in, nullptr, false), nlohmann::json({{"old", true}}));
    // Matches any name containing "early.json.tmp", whatever follows it. The dump itself,
    // "early.json", does not match.
    for (const auto& e : fs::directory_iterator(root))
        EXPECT_EQ(e.path().filename().string().find("early.json.tmp"), std::string::npos) << "left behind: " << e.path();
}

TEST_F(Automation, AMissingBundleIsNoGame) {
    fs::path empty = root / "no-bundle";
    fs::create_directories(empty);
    for (const char* what : {"--frames 3", "--list-levels"}) {
        SCOPED_TRACE(what);
        // The exit code is 1, not 2: the command line is well formed and the folder exists, but it
        // holds no levels. The quotes keep a path with spaces in one piece when the shell splits
        // the options.
        auto dump = run("", std::string(what) + " --bundle-dir '" + empty.string() + "'", /*draw=*/false,
                        /*expectedExit=*/1);
        EXPECT_TRUE(dump.is_null()) << "a blank game was dumped";
        EXPECT_NE(output.find("no level catalogue in " + empty.string() + "/data"), std::string::npos) << output;
    }
}

struct BadCommandLine {
    const char* label;
    const char* options;
    const char* message;
};

void PrintTo(const BadCommandLine& c, std::ostream* os) { *os << c.label; }

class BadCommandLines : public Automation, public ::testing::WithParamInterface<BadCommandLine> {};

TEST_P(BadCommandLines, AreRefusedWithTheOption) {
    const auto& c = GetParam();
    // The script is empty, so only the options can cause the refusal.
    auto dump = run("", c.options, /*draw=*/false, /*expectedExit=*/2);
    EXPECT_TRUE(dump.is_null()) << "the game ran";
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
}

// The numbers sit on the edges of the integer types: 2147483648 is 2^31, one more than a 32-bit
// int holds; 4294967296 is 2^32, which would become 0 if cut to 32 bits; 18446744073709551616 is
// 2^64, one more than an unsigned 64-bit seed holds. The quoted '' reaches the game as an empty
// argument.
INSTANTIATE_TEST_SUITE_P(
    Automation, BadCommandLines,
    ::testing::Values(BadCommandLine{"FramesBeyondAWholeInt", "--frames 4294967296", "--frames needs a whole number"},
                      BadCommandLine{"FramesJustBeyondAnInt", "--frames 2147483648", "not \"2147483648\""},
                      BadCommandLine{"NegativeFrames", "--frames -1", "--frames needs a whole number"},
                      BadCommandLine{"EmptyFrames", "--frames ''", "--frames needs a whole number"},
                      BadCommandLine{"NegativeSeed", "--seed -3", "--seed needs a whole number"},
                      BadCommandLine{"SeedBeyondSixtyFourBits", "--seed 18446744073709551616",
                                     "--seed needs a whole number"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Automation, AScriptSavedWithAByteOrderMarkRuns) {
    // The three escapes are the UTF-8 byte order mark. A hex escape takes in every hex digit that
    // follows, so the literal works because "s" is not one; a script starting with a digit or a to
    // f would need the string split after the mark.
    auto dump = run("\xEF\xBB\xBFstart 3\n4 end\n", "", /*draw=*/false, /*expectedExit=*/0);
    ASSERT_FALSE(dump.is_null()) << output;
    EXPECT_EQ(dump["currentLevelIndex"], 3) << "the first line's start was read";
    EXPECT_EQ(dump["frame"], 4);
}

TEST_F(Automation, TheEndLineIsTheRunsLastFrameAndWhatComesAfterItNeverHappens) {
    // The card's tap, then a tap that would come long after the end line.
    auto dump = run("10 down 200 300\n11 up\n40 down 200 300\n60 end\n90 up\n", "", /*draw=*/false, /*expectedExit=*/0);
    // Stops here with the run's output, because indexing a null JSON value would quietly turn it
    // into an object and hide why there was no dump.
    ASSERT_FALSE(dump.is_null()) << output;
    // 60 comes from the end line, although the script's last event is at 90.
    EXPECT_EQ(dump["frame"], 60);
    EXPECT_EQ(dump["gameState"], "playing") << "the finger that went down at 40 is still down";
}

struct BadScriptLine {
    const char* label;
    const char* line;
    const char* message;
};

void PrintTo(const BadScriptLine& c, std::ostream* os) { *os << c.label; }

class BadScriptLines : public Automation, public ::testing::WithParamInterface<BadScriptLine> {};

TEST_P(BadScriptLines, AreRefusedWithTheLineAndTheWord) {
    const auto& c = GetParam();
    // The comment in front makes the bad line the second one, so the test also proves that
    // comments count in line numbers. Most cases stand at frame 5 while the run has 3 frames: the
    // line must be refused even though play would never reach it.
    auto dump = run(std::string("# the line before\n") + c.line + "\n", "--frames 3", /*draw=*/false, /*expectedExit=*/2);
    EXPECT_TRUE(dump.is_null()) << "the game ran";
    EXPECT_NE(output.find(std::string("line 2: ") + c.message), std::string::npos) << output;
}

// For surplus words the message names the first one too many: "5 dump my dump.json" takes "my" as
// the path and complains about "dump.json". The fling cases go through each way to get its four
// numbers wrong: too few, one that is no number, and one too many.
INSTANTIATE_TEST_SUITE_P(
    Automation, BadScriptLines,
    ::testing::Values(BadScriptLine{"ThirdCoordinate", "5 down 100 200 300", "unexpected \"300\" after \"down\""},
                      BadScriptLine{"WordAfterEnd", "5 end now", "unexpected \"now\" after \"end\""},
                      BadScriptLine{"HalfAPlaceOnUp", "5 up 100", "unexpected \"100\" after \"up\""},
                      BadScriptLine{"TwoKeys", "5 key escape b", "unexpected \"b\" after \"key\""},
                      BadScriptLine{"PathWithASpace", "5 dump my dump.json", "unexpected \"dump.json\" after \"dump\""},
                      BadScriptLine{"WordAfterTheSeed", "start 3 seed 4 fast", "expected \"seed <n>\""},
                      BadScriptLine{"UnknownDevice", "start 3 seed 1 device phone9", "unknown device \"phone9\""},
                      BadScriptLine{"DeviceWithoutAName", "start 3 device", "expected \"seed <n>\" or \"device <name>\""},
                      BadScriptLine{"TwoDevices", "start 3 device ipad device iphone", "expected \"seed <n>\" or \"device <name>\""},
                      BadScriptLine{"LettersInACoordinate", "5 move 100 20x", "\"move\" needs a place"},
                      BadScriptLine{"LettersInAFrame", "5x up", "expected a frame number, not \"5x\""},
                      BadScriptLine{"AlertWithoutANumber", "5 alert first", "\"alert\" needs a button number"},
                      BadScriptLine{"FlingWithoutAVelocity", "5 fling 100 200", "\"fling\" is missing a value"},
                      BadScriptLine{"FlingWithAWordForASpeed", "5 fling 100 200 fast 0",
                                    "\"fling\" needs a place and a velocity"},
                      BadScriptLine{"FlingWithAFifthNumber", "5 fling 100 200 0 0 9", "unexpected \"9\" after \"fling\""},
                      BadScriptLine{"WheelWithoutNotches", "5 wheel", "\"wheel\" is missing a value"},
                      BadScriptLine{"WheelWithAWord", "5 wheel down", "\"wheel\" needs a number of notches"}),
    [](const auto& info) { return std::string(info.param.label); });

/// A script's first line names the device it was made on; the command line may name another.
struct ScriptDevice {
    const char* label;
    const char* firstLine;
    const char* options;
    const char* profile;  ///< the device the run played on
    const char* console;  ///< a line the run must print ("" for none)
};

void PrintTo(const ScriptDevice& c, std::ostream* os) { *os << c.label; }

class ScriptDevices : public Automation, public ::testing::WithParamInterface<ScriptDevice> {};

TEST_P(ScriptDevices, PickTheProfileTheRunPlaysOn) {
    const auto& c = GetParam();
    // The end line is added here, so a case gives only its start line and needs no --frames.
    auto dump = run(std::string(c.firstLine) + "\n3 end\n", c.options, /*draw=*/false, /*expectedExit=*/0);
    ASSERT_FALSE(dump.is_null()) << output;
    EXPECT_EQ(dump["device"]["profile"], c.profile);
    // The expected level is fixed, so each case's first line has to begin with "start 2".
    EXPECT_EQ(dump["currentLevelIndex"], 2) << "the start position still counts";
    EXPECT_NE(output.find(c.console), std::string::npos) << output;
}

// When both name a device the command line wins, and the run says so: a script made on ipad and
// played with --device iphone must report iphone and print both names. The seed and the device may
// come in either order.
INSTANTIATE_TEST_SUITE_P(
    Automation, ScriptDevices,
    ::testing::Values(ScriptDevice{"NoDeviceIsTheDesktop", "start 2", "", "desktop", ""},
                      ScriptDevice{"TheScriptsDevice", "start 2 seed 1 device iphone", "", "iphone", ""},
                      ScriptDevice{"DeviceBeforeSeed", "start 2 device ipad seed 1", "", "ipad", ""},
                      ScriptDevice{"TheCommandLineOverTheScript", "start 2 seed 1 device ipad", "--device iphone",
                                   "iphone", "was made on ipad; playing it on iphone"},
                      ScriptDevice{"TheCommandLineWithoutAScriptDevice", "start 2", "--device ipad", "ipad", ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Automation, CommentsBlankLinesAndWindowsLineEndsAreNoEvents) {
    // Each line ends in a carriage return and a line feed. If the carriage return were taken for a
    // word, "2 up" would be refused like any surplus word and the exit code would be 2. The third
    // line holds only spaces, and a comment follows an event on the same line.
    auto dump = run("# a comment\r\n\r\n   \n1 down 100 100 # finger down\r\n2 up\r\n3 end\r\n", "", /*draw=*/false,
                    /*expectedExit=*/0);
    ASSERT_FALSE(dump.is_null()) << output;
    EXPECT_EQ(dump["frame"], 3);
}

}  // namespace
}  // namespace morvel::e2e
