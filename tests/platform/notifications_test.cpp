// The plan of local notifications: replaced, cancelled and kept across starts.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "log_watch.h"
#include "platform/desktop/desktop_notifications.h"
#include "platform/null/fixed_clock.h"
#include "platform/null/null_notifications.h"
#include "temp_folder.h"

using namespace morvel::platform;
using morvel::test::LogWatch;
using morvel::test::TempFolder;

namespace {

// Texts come out in the order scheduled() gives them, so comparing the result checks order as well
// as content.
std::vector<std::string> texts(const Notifications& n) {
    std::vector<std::string> out;
    for (const auto& e : n.scheduled()) out.push_back(e.text);
    return out;
}

/// Both sides, one with a plan file.
class NotificationPlan : public ::testing::TestWithParam<bool> {
protected:
    // The test parameter picks the side: true gives the desktop one with its plan file in `dir`,
    // false the null one. The test body owns the result, so it is destroyed before the fixture's
    // clock and folder.
    std::unique_ptr<Notifications> make() {
        if (GetParam()) return std::make_unique<DesktopNotifications>(clock, dir / "notifications.json");
        return std::make_unique<NullNotifications>(clock);
    }
    FixedClock clock{1709294400};
    TempFolder dir;
    LogWatch log;
};

TEST_P(NotificationPlan, IsSoonestFirstAndIdsOnlyGrow) {
    auto n = make();
    // The later one is planned first, so the sorted list below cannot come from the order of the
    // calls.
    int later = n->schedule(86400, "The kitchen misses you");
    int sooner = n->schedule(3600, "A new level is ready");
    EXPECT_LT(later, sooner);
    ASSERT_EQ(n->scheduled().size(), 2u);
    EXPECT_EQ(texts(*n), (std::vector<std::string>{"A new level is ready", "The kitchen misses you"}));
    // `at` is a point in time, not a delay: 1709294400 + 3600 = 1709298000.
    EXPECT_EQ(n->scheduled()[0].at, clock.now() + 3600);
    EXPECT_EQ(n->scheduled()[0].id, sooner);

    // Going to the background replaces the plan: cancel all, plan afresh.
    n->cancelAll();
    EXPECT_TRUE(n->scheduled().empty());
    // A negative delay is raised to zero, so `at` becomes the clock's time and not five seconds
    // before it.
    int again = n->schedule(-5, "Right away");
    EXPECT_GT(again, sooner) << "a cancelled id is not given again";
    EXPECT_EQ(n->scheduled()[0].at, clock.now()) << "the past is now";

    n->setBadge(3);
    EXPECT_EQ(n->badge(), 3);
    n->setBadge(-1);
    EXPECT_EQ(n->badge(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sides, NotificationPlan, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Desktop" : "Null"; });

TEST(DesktopNotifications, TheNextStartFindsWhatIsStillDue) {
    TempFolder dir;
    FixedClock clock(1709294400);
    const std::string file = dir / "notifications.json";
    int lastId = 0;
    {
        // The inner scope destroys this service before the next one opens the same file, as
        // closing the game would.
        DesktopNotifications n(clock, file);
        n.schedule(60, "soon");
        lastId = n.schedule(7200, "later");
        n.setBadge(2);
    }
    // "soon" was due at +60 and is past at +600; "later" at +7200 is still 6600 seconds away.
    clock.advance(600);  // the game was closed for ten minutes: "soon" was shown
    LogWatch log;
    DesktopNotifications next(clock, file);
    EXPECT_EQ(texts(next), std::vector<std::string>{"later"});
    EXPECT_EQ(next.badge(), 2);
    EXPECT_TRUE(log.saw("1 shown while the game was closed"));
    // Ids go on growing across a start, so an id from the last run cannot name a new notification.
    EXPECT_GT(next.schedule(10, "new"), lastId);

    // `next` is still alive here, so its plan must already be in the file and not wait for a
    // destructor.
    DesktopNotifications third(clock, file);
    EXPECT_EQ(texts(third), (std::vector<std::string>{"new", "later"})) << "the shown one is gone from the file too";
}

TEST(DesktopNotifications, ADamagedPlanIsEmptyWithALogLine) {
    TempFolder dir;
    FixedClock clock;
    // Three kinds of damage: valid JSON whose list is a number, no JSON at all, and a list whose
    // entries hold values of the wrong type.
    for (const char* bytes : {"{\"scheduled\": 7}", "not json", "{\"scheduled\": [{\"id\": \"x\"}, {\"id\": 4, \"at\": 1, \"text\": 5}]}"}) {
        std::ofstream(dir / "notifications.json") << bytes;
        // A new watch in each round, so that a line logged for earlier bytes cannot pass for this
        // one's.
        LogWatch log;
        DesktopNotifications n(clock, dir / "notifications.json");
        EXPECT_TRUE(n.scheduled().empty()) << bytes;
        EXPECT_TRUE(log.saw("notifications: damaged")) << bytes;
    }
}

TEST(Notifications, TheLaunchNotificationIsKnownAtStart) {
    FixedClock clock;
    NullNotifications null(clock);
    EXPECT_FALSE(null.launchNotification());
    null.setLaunchNotification("A new level is ready");
    EXPECT_EQ(null.launchNotification(), "A new level is ready");

    ::setenv("MORVEL_LAUNCH_NOTIFICATION", "The kitchen misses you", 1);
    // The variable is unset before the question is asked, so the constructor must have kept its
    // value.
    DesktopNotifications desk(clock, "");
    ::unsetenv("MORVEL_LAUNCH_NOTIFICATION");
    EXPECT_EQ(desk.launchNotification(), "The kitchen misses you");
    EXPECT_FALSE(DesktopNotifications(clock, "").launchNotification());
}

}  // namespace
