/*
 * Drives the menu's scroll model with made-up finger positions and times in milliseconds, then
 * steps it frame by frame until it rests. The extent has to be set first, since it fixes how far
 * the list can go; a press, drags and a release follow.
 */
#include <gtest/gtest.h>

#include "studio/menu/menu_scroll.h"

namespace morvel::studio {
namespace {

constexpr double kFrame = 1000.0 / 60.0;

// Runs 600 frames, ten seconds of play, so that a fling or a spring has come to rest.
void settle(MenuScroll& s) {
    for (int i = 0; i < 600; ++i) s.frame(kFrame);
}

TEST(MenuScroll, TheListFollowsTheFingerAndAFlingGoesOnAfterTheLift) {
    MenuScroll s;
    s.setExtent(2000, 700);
    s.press(500, 0);
    s.drag(450, 16);
    s.drag(400, 32);
    // The finger moved up from 500 to 400, so the list scrolled by the same 100.
    EXPECT_DOUBLE_EQ(s.offset(), 100);
    EXPECT_TRUE(s.dragged());
    s.release(40);
    s.frame(kFrame);
    const double afterOne = s.offset();
    EXPECT_GT(afterOne, 100);
    settle(s);
    EXPECT_GT(s.offset(), afterOne);
    EXPECT_LE(s.offset(), s.furthest());
    EXPECT_FALSE(s.moving());
}

TEST(MenuScroll, AFingerThatRestsBeforeLiftingThrowsNothing) {
    MenuScroll s;
    s.setExtent(2000, 700);
    s.press(500, 0);
    s.drag(400, 16);
    // The lift comes 384 ms after the last move, so the earlier speed no longer counts.
    s.release(400);
    settle(s);
    EXPECT_DOUBLE_EQ(s.offset(), 100);
}

TEST(MenuScroll, PulledPastAnEndItGivesHalfAndSpringsBack) {
    struct Case {
        double from, to;  // finger path
        double springsTo;
    };
    // The list of 2000 in a view of 700 scrolls 1300 at most.
    for (const Case c : {Case{300, 500, 0}, Case{600, 100, 1300}}) {
        MenuScroll s;
        s.setExtent(2000, 700);
        // A wheel turn far too large stops at 1300, so the pull starts exactly at the end.
        if (c.springsTo > 0) s.wheel(100);  // to the bottom end
        EXPECT_DOUBLE_EQ(s.offset(), c.springsTo);
        s.press(c.from, 0);
        s.drag(c.from + (c.to - c.from) / 2, 16);
        s.drag(c.to, 32);
        // How far the list stands past its end: negative at the top, positive at the bottom.
        const double pulled = s.offset() - c.springsTo;
        EXPECT_NE(pulled, 0);
        EXPECT_LT(std::abs(pulled), std::abs(c.to - c.from));
        s.release(500);
        settle(s);
        EXPECT_DOUBLE_EQ(s.offset(), c.springsTo);
    }
}

TEST(MenuScroll, ASmallWobbleIsStillATapAndAShortListDoesNotScroll) {
    MenuScroll s;
    // The list is shorter than its view, so neither finger nor wheel may move it.
    s.setExtent(500, 700);
    s.press(300, 0);
    s.drag(305, 16);
    EXPECT_FALSE(s.dragged());
    s.release(32);
    settle(s);
    EXPECT_DOUBLE_EQ(s.offset(), 0);
    s.wheel(3);
    EXPECT_DOUBLE_EQ(s.offset(), 0);
}

}  // namespace
}  // namespace morvel::studio
