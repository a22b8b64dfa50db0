/*
 * Opens real windows on SDL's offscreen driver and checks two things: which modes give a GL
 * context of the asked size, and how SDL events turn into input events. The event test pushes
 * hand-made SDL events into SDL's queue, lets one pollEvents call translate them, and compares the
 * list with the expected one. SDL's queue is shared by the whole process, so events left from
 * opening the window are drained first.
 */
#include "platform/sdl/sdl_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "base/log.h"

using morvel::platform::InputEvent;
using morvel::platform::WindowMode;

namespace {

class WindowTest : public ::testing::Test {
protected:
    // Runs before each window is opened, because SDL reads the variable when its video part
    // starts. The last argument 0 keeps a driver already set in the environment.
    void SetUp() override {
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
        morvel::logging::setQuiet(true);
    }
};

SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode code, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = code;
    e.key.repeat = repeat;
    return e;
}

}  // namespace

TEST_F(WindowTest, NoneModeHasNoGlAndNoEvents) {
    auto w = morvel::platform::openWindow(WindowMode::None, 384, 683);
    EXPECT_FALSE(w->glReady());
    EXPECT_EQ(w->pixelWidth(), 384);
    EXPECT_EQ(w->pixelHeight(), 683);
    std::vector<InputEvent> events;
    // True means keep running; false is the answer to a quit event, as the last test checks.
    EXPECT_TRUE(w->pollEvents(events));
    EXPECT_TRUE(events.empty());
    // Without a context these two have nothing to act on, and the test only asks that they return.
    w->swap();
    w->makeCurrent();
}

TEST_F(WindowTest, OffscreenWindowHasAnEsContextOfTheAskedSize) {
    auto w = morvel::platform::openWindow(WindowMode::Offscreen, 40, 70);
    ASSERT_TRUE(w->glReady());
    EXPECT_EQ(w->pixelWidth(), 40);
    EXPECT_EQ(w->pixelHeight(), 70);
    int profile = 0, major = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    EXPECT_EQ(profile, SDL_GL_CONTEXT_PROFILE_ES);
    EXPECT_GE(major, 3);
    w->swap();
}

TEST_F(WindowTest, MouseFingerAndKeysBecomeTouchAndKeyEvents) {
    auto w = morvel::platform::openWindow(WindowMode::Offscreen, 200, 100);
    ASSERT_TRUE(w->glReady());
    std::vector<InputEvent> events;
    // Takes out whatever opening the window put in the queue, so that the exact count below sees
    // the pushed events alone.
    w->pollEvents(events);
    events.clear();

    SDL_Event motionUp{};
    motionUp.type = SDL_MOUSEMOTION;
    motionUp.motion.x = 5;
    SDL_PushEvent(&motionUp);  // no button held: not a finger
    SDL_Event down = mouseButton(SDL_MOUSEBUTTONDOWN, 20, 30);
    SDL_PushEvent(&down);
    // Like motionUp, this event carries no button state; it counts as a drag only because the left
    // button went down before it.
    SDL_Event drag{};
    drag.type = SDL_MOUSEMOTION;
    drag.motion.x = 25;
    drag.motion.y = 35;
    SDL_PushEvent(&drag);
    SDL_Event right = mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT);
    SDL_PushEvent(&right);
    SDL_Event up = mouseButton(SDL_MOUSEBUTTONUP, 26, 36);
    SDL_PushEvent(&up);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    // SDL gives finger positions as fractions of the window: 0.5 of 200 and 0.25 of 100 become the
    // pixel (100, 25).
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    SDL_PushEvent(&finger);
    SDL_Event space = key(SDL_KEYDOWN, SDLK_SPACE), held = key(SDL_KEYDOWN, SDLK_SPACE, 1);
    SDL_Event back = key(SDL_KEYUP, SDLK_AC_BACK);
    SDL_PushEvent(&space);
    SDL_PushEvent(&held);
    SDL_PushEvent(&back);

    EXPECT_TRUE(w->pollEvents(events));
    struct Want {
        InputEvent::Kind kind;
        double x, y;
        const char* key;
    };
    // Nine events go in and six come out: the motion without a button, the right button and the
    // repeated key leave nothing.
    const Want want[] = {
        {InputEvent::TouchBegan, 20, 30, ""}, {InputEvent::TouchMoved, 25, 35, ""},
        {InputEvent::TouchEnded, 26, 36, ""}, {InputEvent::TouchBegan, 100, 25, ""},
        {InputEvent::KeyDown, 0, 0, "space"}, {InputEvent::KeyUp, 0, 0, "ac back"},
    };
    // Stops the test on a different count, since the loop indexes want by the position in events.
    ASSERT_EQ(events.size(), std::size(want));
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].kind, want[i].kind);
        EXPECT_DOUBLE_EQ(events[i].xPx, want[i].x);
        EXPECT_DOUBLE_EQ(events[i].yPx, want[i].y);
        EXPECT_EQ(events[i].key, want[i].key);
    }

    events.clear();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // Quit is told twice, by the false result and by an event in the list.
    EXPECT_FALSE(w->pollEvents(events));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, InputEvent::Quit);
}
