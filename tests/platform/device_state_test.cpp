// Wall clock, battery, media volume and flashlight on both sides.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "log_watch.h"
#include "platform/desktop/desktop_battery.h"
#include "platform/desktop/desktop_device_volume.h"
#include "platform/desktop/desktop_flashlight.h"
#include "platform/desktop/system_clock.h"
#include "platform/null/fixed_clock.h"
#include "platform/null/null_audio.h"
#include "platform/null/null_battery.h"
#include "platform/null/null_device_volume.h"
#include "platform/null/null_flashlight.h"
#include "temp_folder.h"

namespace fs = std::filesystem;
using namespace morvel::platform;
using morvel::test::LogWatch;
using morvel::test::TempFolder;

namespace {

// Follows one clock through a start time, a step forward and a jump back.
TEST(Clock, TheFixedClockReadsTheSameDateEverywhereAndMovesOnlyWhenTold) {
    FixedClock clock(1709294400);  // 2024-03-01 12:00:00 UTC
    // tm_year counts from 1900 and tm_mon from 0, so the fields hold 124 and 2 here; the additions
    // below turn them into 2024 and 3.
    std::tm t = clock.localNow();
    EXPECT_EQ(t.tm_year + 1900, 2024);
    EXPECT_EQ(t.tm_mon + 1, 3);
    EXPECT_EQ(t.tm_mday, 1);
    EXPECT_EQ(t.tm_hour, 12);
    EXPECT_EQ(clock.now(), 1709294400);
    // 46800 seconds on top of 12:00 make 01:00 on 2 March, so both the day and the hour have to
    // change.
    clock.advance(13 * 3600);  // past midnight: the next day
    t = clock.localNow();
    EXPECT_EQ(t.tm_mday, 2);
    EXPECT_EQ(t.tm_hour, 1);
    // Second 0 is 1970 in UTC but still 1969 in time zones west of it, so this holds on every
    // machine only if localNow() ignores the local zone.
    clock.set(0);
    EXPECT_EQ(clock.localNow().tm_year + 1900, 1970);
}

TEST(Clock, TheSystemClockAgreesWithTheComputer) {
    SystemClock clock;
    // The reading is caught between two direct calls of std::time. Equality would fail now and
    // then, when a second ends between the calls.
    std::time_t before = std::time(nullptr);
    std::time_t now = clock.now();
    EXPECT_GE(now, before);
    EXPECT_LE(now, std::time(nullptr));
    std::tm local = clock.localNow();
    // A lower bound, so the test goes on passing as the years go by while still catching a
    // forgotten 1900.
    EXPECT_GE(local.tm_year + 1900, 2024);
}

/// Power supplies as the kernel lists them: name → {type, capacity}.
using Supplies = std::map<std::string, std::pair<std::string, std::string>>;

// A level of nullopt means no battery could be read, which is different from 0.0, a battery that
// was read and is empty.
struct BatteryCase {
    const char* why;
    Supplies supplies;
    std::optional<double> level;
};

// googletest finds this by the type's namespace and prints the reason when a case fails, instead
// of the raw bytes of the struct.
void PrintTo(const BatteryCase& c, std::ostream* os) { *os << c.why; }

class DesktopBatteryLevel : public ::testing::TestWithParam<BatteryCase> {};

// Builds a folder like the kernel's for each case, for example BAT0/type holding "Battery" and
// BAT0/capacity holding "57", and points the battery at it. The values end in a newline, which the
// reader has to cope with.
TEST_P(DesktopBatteryLevel, ReadsTheBatteriesOnly) {
    TempFolder root;
    for (const auto& [name, supply] : GetParam().supplies) {
        fs::create_directories(root.path / name);
        std::ofstream(root.path / name / "type") << supply.first << "\n";
        // An empty capacity in the table means that the file is not written at all, not that it is
        // written empty.
        if (!supply.second.empty()) std::ofstream(root.path / name / "capacity") << supply.second << "\n";
    }
    LogWatch log;
    auto level = DesktopBattery(root.path.string()).level();
    // Both sides have to agree on having a level before either is read, so the two dereferences
    // below are valid.
    ASSERT_EQ(level.has_value(), GetParam().level.has_value());
    if (level) {
        EXPECT_NEAR(*level, *GetParam().level, 1e-9);
    }
}

// The mean counts readable batteries alone: 100 and 50 give 75, so 0.75, while "lots" and 40 give
// 0.4 and not 0.2. A reading of 140 is dropped rather than cut to 100, so that case ends with no
// level.
INSTANTIATE_TEST_SUITE_P(
    Supplies, DesktopBatteryLevel,
    ::testing::Values(BatteryCase{"no supplies at all", {}, std::nullopt},
                      BatteryCase{"mains only", {{"AC", {"Mains", ""}}}, std::nullopt},
                      BatteryCase{"one battery", {{"AC", {"Mains", ""}}, {"BAT0", {"Battery", "57"}}}, 0.57},
                      BatteryCase{"two batteries give their mean", {{"BAT0", {"Battery", "100"}}, {"BAT1", {"Battery", "50"}}}, 0.75},
                      BatteryCase{"empty", {{"BAT0", {"Battery", "0"}}}, 0.0},
                      BatteryCase{"garbage is skipped", {{"BAT0", {"Battery", "lots"}}, {"BAT1", {"Battery", "40"}}}, 0.4},
                      BatteryCase{"over 100 is garbage", {{"BAT0", {"Battery", "140"}}}, std::nullopt},
                      BatteryCase{"a battery without capacity", {{"BAT0", {"Battery", ""}}}, std::nullopt}));

// A folder that is not there gives the same answer as one without batteries, and nothing is
// thrown.
TEST(Battery, AMissingFolderIsNoBattery) {
    EXPECT_FALSE(DesktopBattery("/nonexistent/power_supply").level().has_value());
}

TEST(Battery, TheNullBatteryIsWhatTheTestSays) {
    NullBattery b;
    EXPECT_FALSE(b.level().has_value());
    b.setLevel(0.2);
    EXPECT_DOUBLE_EQ(*b.level(), 0.2);
}

// While unreadable, the volume refuses changes as well as reads.
TEST(DeviceVolume, TheNullVolumeCannotBeReadUntilToldSo) {
    NullDeviceVolume v;
    EXPECT_FALSE(v.volume().has_value());
    EXPECT_FALSE(v.setVolume(0.8));
    EXPECT_FALSE(v.volume().has_value());
    v.setReadable(true);
    // The default of 0.5 shows that the refused 0.8 was not kept for later.
    EXPECT_DOUBLE_EQ(*v.volume(), 0.5);
    // A value out of range is still accepted with true; it is stored as the nearest end of 0 to 1.
    EXPECT_TRUE(v.setVolume(1.7));
    EXPECT_DOUBLE_EQ(*v.volume(), 1) << "clamped";
}

// The volume object keeps no level of its own: it reads and writes the audio's master volume, so a
// change made on either side is seen on the other.
TEST(DeviceVolume, TheDesktopVolumeIsTheGamesMasterVolumeAndLogsItsChanges) {
    LogWatch log;
    NullAudio audio;
    DesktopDeviceVolume v(audio);
    EXPECT_DOUBLE_EQ(*v.volume(), 1) << "the game starts at full volume";
    EXPECT_TRUE(v.setVolume(-1));
    EXPECT_DOUBLE_EQ(*v.volume(), 0);
    EXPECT_TRUE(v.setVolume(0.25));
    EXPECT_DOUBLE_EQ(audio.masterVolume(), 0.25);
    audio.setMasterVolume(0.6);
    EXPECT_DOUBLE_EQ(*v.volume(), 0.6) << "it reads what the game's volume is now";
    // The -1 is logged as 0, the value after clamping. The 0.6 set directly on the audio leaves no
    // line, because it did not pass through the device volume.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"device volume: 0", "device volume: 0.25"}));
}

// A flashlight that is not there refuses the switch, stays off and records nothing; one that is
// there records each switch in order.
TEST(Flashlight, SwitchesAreRecordedOnlyWhereThereIsOne) {
    NullFlashlight none;
    EXPECT_FALSE(none.available());
    EXPECT_FALSE(none.setOn(true));
    EXPECT_FALSE(none.isOn());
    EXPECT_TRUE(none.switches().empty());

    // The argument makes this null flashlight available; without it, as above, there is none.
    NullFlashlight told(true);
    EXPECT_TRUE(told.setOn(true));
    EXPECT_TRUE(told.setOn(false));
    EXPECT_EQ(told.switches(), (std::vector<bool>{true, false}));

    LogWatch log;
    DesktopFlashlight desk;
    EXPECT_TRUE(desk.available());
    desk.setOn(true);
    EXPECT_TRUE(desk.isOn());
    desk.setOn(false);
    EXPECT_EQ(desk.switches(), (std::vector<bool>{true, false}));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"flashlight on", "flashlight off"}));
}

}  // namespace
