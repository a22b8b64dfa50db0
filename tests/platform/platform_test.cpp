// Device profiles and the virtual screen, the timer queue and the saved-file storage.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "base/log.h"
#include "log_watch.h"
#include "platform/alerts.h"
#include "platform/storage.h"
#include "platform/timers.h"
#include "platform/virtual_screen.h"

namespace fs = std::filesystem;
using namespace morvel::platform;

namespace {

// What one named profile must lead to; `iPadOne` is compared with iPadOneFlag(), which gives a
// number and not a bool.
struct ScreenCase {
    const char* profile;
    double width;
    ScaleMode mode;
    int rule;
    int iPadOne;
};

// GoogleTest finds this by argument lookup and prints the profile's name instead of the struct's
// raw bytes.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.profile; }

class VirtualScreenTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(VirtualScreenTest, FollowsTheFourRules) {
    const auto& c = GetParam();
    auto p = profileByName(c.profile);
    // An unknown name must end the test here, because the lines below dereference the optional.
    ASSERT_TRUE(p.has_value()) << c.profile;
    VirtualScreen v = chooseVirtualScreen(*p);
    EXPECT_EQ(v.contentWidth, c.width) << c.profile;
    EXPECT_EQ(v.scaleMode, c.mode) << c.profile;
    EXPECT_EQ(v.rule, c.rule) << c.profile;
    // The height follows from the display's shape: a 9:16 display with 384 units of width gets 384
    // * 16 / 9 = 682.67.
    EXPECT_DOUBLE_EQ(v.contentHeight, c.width * p->pixelHeight / p->pixelWidth) << c.profile;
    EXPECT_EQ(iPadOneFlag(*p), c.iPadOne) << c.profile;
}

// "ipad" and "ipad-pro" share rule 4 but differ in the flag, so the flag cannot be derived from
// the rule. Likewise rules 1 and 2 give the same width and differ only in number.
INSTANTIATE_TEST_SUITE_P(Profiles, VirtualScreenTest,
                         ::testing::Values(ScreenCase{"desktop", 384, ScaleMode::Letterbox, 1, 0},
                                           ScreenCase{"iphone-small", 384, ScaleMode::Letterbox, 1, 0},
                                           ScreenCase{"iphone", 384, ScaleMode::Letterbox, 2, 0},
                                           ScreenCase{"iphone-max", 480, ScaleMode::Letterbox, 3, 0},
                                           ScreenCase{"ipad", 576, ScaleMode::ZoomToFill, 4, 1},
                                           ScreenCase{"ipad-pro", 576, ScaleMode::ZoomToFill, 4, 0},
                                           ScreenCase{"android-phone", 384, ScaleMode::Letterbox, 1, 0},
                                           ScreenCase{"android-tablet", 576, ScaleMode::ZoomToFill, 4, 1}));

TEST(VirtualScreen, AndroidBetweenThreeAndAHalfAndFourInchesIsAnIPadOneButKeepsTheNarrowScreen) {
    DeviceProfile p = *profileByName("android-phone");
    // At 3.8 inches the flag is already 1 while the width is still 384: the two decisions have
    // different limits and must not be merged into one.
    p.displayWidthInches = 3.8;
    EXPECT_EQ(chooseVirtualScreen(p).contentWidth, 384);
    EXPECT_EQ(iPadOneFlag(p), 1);
}

TEST(VirtualScreen, LetterboxShowsAllAndZoomFillsTheDrawable) {
    VirtualScreen v = chooseVirtualScreen(*profileByName("desktop"));  // 384 × 682.67
    // Letterbox takes the smaller scale: 1000 / 384 = 2.60 would overflow the height, 1000 /
    // 682.67 = 1.46 fits. The content is then 562.5 pixels wide, which leaves bars at the sides
    // and a positive x offset.
    fitToDrawable(v, 1000, 1000);
    EXPECT_NEAR(v.pixelScale, 1000 / v.contentHeight, 1e-9);
    EXPECT_NEAR(v.offsetYPx, 0, 1e-9);
    EXPECT_GT(v.offsetXPx, 0);
    double x, y;
    // The drawable's middle must map to the content's middle, which holds only if the offset is
    // taken off before dividing by the scale and both bars are equal.
    v.pixelToContent(500, 500, x, y);
    EXPECT_NEAR(x, v.contentWidth / 2, 1e-9);
    EXPECT_NEAR(y, v.contentHeight / 2, 1e-9);

    VirtualScreen z = chooseVirtualScreen(*profileByName("ipad"));
    // Zoom fits the width, 1000 / 576 = 1.74, and the taller content overflows, so the y offset
    // turns negative.
    fitToDrawable(z, 1000, 1000);
    EXPECT_NEAR(z.pixelScale, 1000 / z.contentWidth, 1e-9);
    EXPECT_LT(z.offsetYPx, 0);  // cropped top and bottom
}

TEST(Timers, FireInDueOrderAndRepeatUntilCancelled) {
    TimerQueue q;
    std::vector<std::string> fired;
    q.after(50, [&] { fired.push_back("b"); });
    q.after(10, [&] { fired.push_back("a"); });
    auto rep = q.every(20, [&] { fired.push_back("r"); });
    q.after(50, [&] { fired.push_back("c"); });  // same time as b: creation order
    // update() takes the time reached, not a step. By 45 "a" (10) and two repeats (20, 40) are
    // due.
    q.update(45);
    EXPECT_EQ(fired, (std::vector<std::string>{"a", "r", "r"}));
    // By 60 "b" and "c" (both 50) come before the third repeat (60), although the repeating timer
    // was made before "c": due time counts first, creation order only breaks ties.
    q.update(60);
    EXPECT_EQ(fired, (std::vector<std::string>{"a", "r", "r", "b", "c", "r"}));
    q.cancel(rep);
    q.update(200);
    EXPECT_EQ(fired.size(), 6u);
    // One-shot timers leave the queue once fired, so cancelling the repeating one empties it.
    EXPECT_EQ(q.size(), 0u);
}

TEST(Timers, ATimerMadeInACallbackWaitsForTheNextUpdate) {
    TimerQueue q;
    int inner = 0;
    // The inner timer has no delay and would be due at once. Holding it back keeps a callback that
    // plans itself again from looping for ever inside one update().
    q.after(0, [&] { q.after(0, [&] { ++inner; }); });
    q.update(16);
    EXPECT_EQ(inner, 0);
    q.update(33);
    EXPECT_EQ(inner, 1);
}

TEST(Timers, LimitedRepeatsStopByThemselves) {
    TimerQueue q;
    int n = 0;
    // The last argument caps the calls. The jump to 1000 covers a hundred periods, yet only three
    // calls are made, all in that one update().
    q.every(10, [&] { ++n; }, 3);
    q.update(1000);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(q.size(), 0u);
}

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        morvel::logging::setQuiet(true);
        // The process id and the test's name keep test programs running side by side out of each
        // other's folders.
        root = fs::temp_directory_path() / ("morvel-storage-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left a folder of this name, and old files would upset
        // the counts below.
        fs::remove_all(root);
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(StorageTest, WholeValuesRoundTripAndLeaveNoTempFiles) {
    Storage s(root.string());
    ASSERT_TRUE(s.writeJson("flev.json", nlohmann::json::array({true, false})));
    ASSERT_TRUE(s.writeJson("firstAppV.json", 2.22));
    EXPECT_EQ(s.readJson("flev.json"), nlohmann::json::array({true, false}));
    // Comparing the text shows that the number was not written with extra digits such as
    // 2.2200000000000002.
    EXPECT_EQ(s.readJson("firstAppV.json")->dump(), "2.22");
    int files = 0;
    // A temp file that was left behind would count as a third regular file.
    for (auto& e : fs::directory_iterator(s.documentsDir())) files += e.is_regular_file();
    EXPECT_EQ(files, 2);
}

TEST_F(StorageTest, MissingTruncatedAndBinaryFilesReadAsAbsent) {
    Storage s(root.string());
    EXPECT_FALSE(s.readJson("nothing.json").has_value());
    // The unnamed stream closes at the end of the statement, so the bytes are on disk before the
    // read.
    std::ofstream(s.documentsPath("cut.json")) << "[true, fal";
    // The length is given because the bytes hold NULs; without it the string would end after four
    // characters.
    std::ofstream(s.documentsPath("bin.json"), std::ios::binary) << std::string("\x89PNG\0\0\xff", 7);
    EXPECT_FALSE(s.readJson("cut.json").has_value());
    EXPECT_FALSE(s.readJson("bin.json").has_value());
}

TEST_F(StorageTest, AFailedWriteKeepsTheOldValue) {
    Storage s(root.string());
    ASSERT_TRUE(s.writeJson("count.json", 5));
    // A folder where the temp file beside the target would go: the write fails for every
    // user, root included, before the target is touched.
    fs::path blocker = s.documentsPath("count.json") + ".tmp" + std::to_string(::getpid());
    // This name must match the one the writer builds, target + ".tmp" + process id. If that scheme
    // changes, the blocker no longer blocks and the write succeeds.
    fs::create_directories(blocker);
    morvel::test::LogWatch log;
    EXPECT_FALSE(s.writeJson("count.json", 6));
    EXPECT_TRUE(log.saw("_saveJson count.json failed: Is a directory")) << "the log says why";
    EXPECT_EQ(s.readJson("count.json"), nlohmann::json(5));
    EXPECT_TRUE(fs::is_directory(blocker)) << "a failed write removes nothing of someone else's";

    std::string why;
    EXPECT_FALSE(Storage::writeFileAtomic(s.documentsPath("count.json"), "6", &why));
    EXPECT_EQ(why, "Is a directory");
    EXPECT_EQ(s.readJson("count.json"), nlohmann::json(5));
}

TEST_F(StorageTest, AWriteOverAFolderFailsAndLeavesNoTempFile) {
    Storage s(root.string());
    // Here the target itself is a folder, and a file cannot be renamed over one. The failure can
    // thus come after the temp file was written, which then has to be removed.
    fs::create_directories(s.documentsPath("count.json") + "/inside");
    std::string why;
    EXPECT_FALSE(Storage::writeFileAtomic(s.documentsPath("count.json"), "6", &why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(fs::is_directory(s.documentsPath("count.json") + "/inside"));
    for (auto& e : fs::directory_iterator(s.documentsDir()))
        EXPECT_EQ(e.path().filename(), "count.json") << "left behind: " << e.path();
}

TEST_F(StorageTest, EveryWholeFileWrittenIsToldAfterItsRenameAndNoFailedOne) {
    // The browser copies the saved files to IndexedDB from this hook: a save it missed would
    // be lost with the tab, and one told before the rename would copy the old file.
    Storage s(root.string());
    std::vector<std::string> told;
    const std::string path = s.documentsPath("count.json");
    // The hook reads the file at the moment it is told. Told before the rename, it would have
    // collected "(none)" and "5" instead of "5" and "6".
    Storage::setAfterWrite([&] { told.push_back(Storage::readFile(path).value_or("(none)")); });
    EXPECT_TRUE(s.writeJson("count.json", 5));
    EXPECT_TRUE(Storage::writeFileAtomic(path, "6"));
    fs::create_directories(s.documentsPath("flev.json") + "/inside");
    EXPECT_FALSE(Storage::writeFileAtomic(s.documentsPath("flev.json"), "1"));
    // The hook is static and captures locals of this test by reference, so it must be cleared
    // before they go. The write of "7" shows that a cleared hook stays silent.
    Storage::setAfterWrite(nullptr);
    EXPECT_TRUE(Storage::writeFileAtomic(path, "7"));
    EXPECT_EQ(told, (std::vector<std::string>{"5", "6"}));
}

TEST_F(StorageTest, InvalidUtf8IsWrittenReplacedNotThrown) {
    Storage s(root.string());
    // nlohmann's dump() throws on invalid UTF-8 by default, so the writer has to ask for
    // replacement. The text changes on the way, hence only its presence is checked.
    EXPECT_TRUE(s.writeJson("morvelMod.json", std::string("bad\xff\xfe")));
    EXPECT_TRUE(s.readJson("morvelMod.json").has_value());
}

TEST_F(StorageTest, OnlyRegularFilesWithinTheCapAreRead) {
    Storage s(root.string());
    // A FIFO with no writer would block an ordinary open for ever; /dev/zero never ends.
    ASSERT_EQ(::mkfifo(s.documentsPath("fifo.json").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", s.documentsPath("zero.json"));
    // The file has 1 + 2000 + 2 = 2003 bytes: a cap of 1000 refuses it, and 2003 still lets it
    // through.
    std::ofstream(s.documentsPath("big.json")) << "[" << std::string(2000, ' ') << "1]";
    EXPECT_FALSE(s.readJson("fifo.json").has_value());
    EXPECT_FALSE(s.readJson("zero.json").has_value());
    EXPECT_FALSE(s.readJson("big.json", 1000).has_value());
    EXPECT_EQ(s.readJson("big.json", 2003), nlohmann::json::array({1})) << "exactly at the cap";
    std::ofstream(s.documentsPath("real.json")) << "[1]";
    fs::create_symlink(s.documentsPath("real.json"), s.documentsPath("link.json"));
    EXPECT_EQ(s.readJson("link.json"), nlohmann::json::array({1})) << "a link to a regular file is one";
}

TEST_F(StorageTest, TheDataFolderHasOneHolderAtATime) {
    // Both objects live in one process, so the lock must also shut out a second holder there; a
    // lock that belongs to the process as a whole would let it in.
    Storage first(root.string()), second(root.string());
    auto held = first.lockDataFolder();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(second.lockDataFolder(), nullptr);
    held.reset();
    EXPECT_NE(second.lockDataFolder(), nullptr) << "let go when the holder goes";
    Storage memory = Storage::inMemory(root.string());
    EXPECT_NE(memory.lockDataFolder(), nullptr);
    EXPECT_NE(memory.lockDataFolder(), nullptr) << "memory is never shared";
}

TEST_F(StorageTest, TempFilesOfCutShortSavesAreClearedAndNothingElse) {
    Storage s(root.string());
    // A leftover is a name that ends in ".tmp" followed by digits and nothing else.
    const std::set<std::string> stale = {"count.json.tmp4711", "flev.json.tmp1", "qBinNew.json.tmp99999"};
    // Each of these misses one part of that pattern: no ".tmp", no digits after it, or a letter
    // among them.
    const std::set<std::string> kept = {"count.json", "notes.tmp", "flev.json.tmpx", "a.tmp12b", "tmp42"};
    for (const auto& name : stale) std::ofstream(s.documentsPath(name)) << "1";
    for (const auto& name : kept) std::ofstream(s.documentsPath(name)) << "1";
    EXPECT_EQ(s.clearStaleTempFiles(), 3);
    std::set<std::string> left;
    for (auto& e : fs::directory_iterator(s.documentsDir())) left.insert(e.path().filename().string());
    EXPECT_EQ(left, kept);
}

TEST(Alerts, QueueOneAtATimeAndAnswerWithTheButtonNumber) {
    AlertService a;
    int answered = 0;
    a.show({"Exit", "Do you want to quit playing?", {"Close game", "Cancel"}, [&](int b) { answered = b; }});
    a.show({"Second", "", {"A", "B", "C", "D", "E"}, nullptr});
    ASSERT_NE(a.current(), nullptr);
    EXPECT_EQ(a.current()->title, "Exit");
    // The alert has two buttons, so 3 is out of range: the answer is refused and the alert stays
    // up.
    EXPECT_FALSE(a.answer(3));
    // Buttons count from 1, so 2 is "Cancel". Answering also brings up the next alert in the
    // queue.
    EXPECT_TRUE(a.answer(2));
    EXPECT_EQ(answered, 2);
    ASSERT_NE(a.current(), nullptr);
    EXPECT_EQ(a.current()->buttons.size(), 4u);  // at most four buttons
    // Closes the alert without choosing a button. This one has no callback, which show() accepts.
    a.dismiss();
    EXPECT_EQ(a.current(), nullptr);
    // With nothing on show, even a valid button number is refused.
    EXPECT_FALSE(a.answer(1));
}

}  // namespace
