// The haptic impulses the game asked for, with and without a controller to rumble.
#include <gtest/gtest.h>

#include <SDL.h>

#include "base/log.h"
#include "platform/desktop/desktop_haptics.h"
#include "platform/null/null_haptics.h"

using morvel::platform::DesktopHaptics;
using morvel::platform::Haptics;
using morvel::platform::NullHaptics;

namespace {

void expectSequence(const Haptics& h) {
    const auto& r = h.recorded();
    ASSERT_EQ(r.size(), 4u);
    struct Want {
        const char* kind;
        const char* style;
        int ms;
        int frame;
    };
    const Want want[] = {{"impact", "light", 0, 12}, {"vibration", "", 5, 12}, {"impact", "wobbly", 0, 30},
                         {"impact", "heavy", 0, 31}};
    for (size_t i = 0; i < r.size(); i++) {
        EXPECT_EQ(r[i].kind, want[i].kind) << i;
        EXPECT_EQ(r[i].style, want[i].style) << i;
        EXPECT_EQ(r[i].ms, want[i].ms) << i;
        EXPECT_EQ(r[i].frame, want[i].frame) << i;
    }
}

void askForTheSequence(Haptics& h) {
    h.impact("light", 12);
    h.vibrate(5, 12);
    h.impact("wobbly", 30);  // not a style: kept in the record, felt nowhere
    h.impact("heavy", 31);
}

TEST(Haptics, RecordsEveryImpulseInOrderWithItsFrame) {
    morvel::logging::setQuiet(true);
    NullHaptics h;
    EXPECT_FALSE(h.hasRumble());
    askForTheSequence(h);
    expectSequence(h);
}

TEST(Haptics, WithoutAControllerToRumbleTheRecordIsTheSame) {
    // A headless machine has no controllers: looking for one must not get in the way.
    morvel::logging::setQuiet(true);
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
    DesktopHaptics h;
    askForTheSequence(h);
    expectSequence(h);
}

}  // namespace
