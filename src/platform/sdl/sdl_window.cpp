/*
 * Opens the game's window through SDL and turns SDL's events into the game's own touch, wheel,
 * key, drop and quit events. The constructor brings up video, window and GL context in that order
 * and stops at the first failure, leaving the later handles null; the other methods test for this,
 * so a half-opened window can still be called. `pollEvents` reports positions in drawable pixels,
 * using the size that `updateDrawableSize` keeps current. The free functions help to pick a driver
 * and a size to open with.
 */
#include "platform/sdl/sdl_window.h"

#include <cstdlib>

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "base/log.h"

namespace morvel::platform {

namespace {

std::string lowerKeyName(SDL_Keycode code) {
    std::string name = SDL_GetKeyName(code);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

}  // namespace

std::unique_ptr<Window> openWindow(WindowMode mode, int pixelWidth, int pixelHeight, const std::string& title) {
    return std::make_unique<SdlWindow>(mode, pixelWidth, pixelHeight, title);
}

// Does not throw when SDL fails: it logs and returns, so callers learn of success from
// `glReady()`.
SdlWindow::SdlWindow(WindowMode mode, int pixelWidth, int pixelHeight, const std::string& title)
    : mode_(mode), pixelW_(pixelWidth), pixelH_(pixelHeight) {
    if (mode_ == WindowMode::None) return;
    // Without an explicit driver SDL probes x11 and wayland first and prints errors.
    if (mode_ == WindowMode::Offscreen) SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The mouse is the finger; SDL must not echo touches as mouse clicks or vice versa.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("_openWindow", "SDL video failed:", SDL_GetError());
        return;
    }
    // Set only after a successful init, so that the destructor's quit pairs with it.
    videoInited_ = true;

    // SDL reads these attributes when the window and the context are created, so they come before
    // both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (mode_ == WindowMode::Offscreen) flags |= SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, pixelWidth,
                               pixelHeight, flags);
    if (!window_) {
        log("_openWindow", "window failed:", SDL_GetError());
        return;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        log("_openWindow", "GL ES 3.0 context failed:", SDL_GetError());
        return;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    // Offscreen runs go as fast as they can; a real window waits for the display.
    SDL_GL_SetSwapInterval(mode_ == WindowMode::Windowed ? 1 : 0);
    updateDrawableSize();
}

SdlWindow::~SdlWindow() {
    // Reverse order of creation: the context needs its window, and both need the video subsystem.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    if (videoInited_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::updateDrawableSize() {
    if (!window_) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // A zero size is ignored, so the last usable size stays and `toPixels` does not scale
    // everything to 0.
    if (w > 0 && h > 0) pixelW_ = w, pixelH_ = h;
}

void SdlWindow::toPixels(double wx, double wy, double& px, double& py) const {
    int ww = 0, wh = 0;
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    // With a window 800 wide and a drawable 1600 wide, x = 100 becomes 200. Without a window size
    // the value passes through unscaled.
    px = ww > 0 ? wx * pixelW_ / ww : wx;
    py = wh > 0 ? wy * pixelH_ / wh : wy;
}

bool SdlWindow::pollEvents(std::vector<InputEvent>& out) {
    // Without SDL video there are no events to read, and nothing sets `quit_`, so this keeps
    // returning true.
    if (!videoInited_) return !quit_;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        InputEvent ev;
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                out.push_back({InputEvent::Quit, 0, 0, {}});
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateDrawableSize();
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    quit_ = true;
                    out.push_back({InputEvent::Quit, 0, 0, {}});
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Clicks that SDL makes from touches are dropped, since the finger events below
                // report the same touch.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
                ev.kind = mouseDown_ ? InputEvent::TouchBegan : InputEvent::TouchEnded;
                toPixels(e.button.x, e.button.y, ev.xPx, ev.yPx);
                out.push_back(ev);
                break;
            case SDL_MOUSEMOTION:
                // Only a held button makes the mouse a finger on the glass.
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
                ev.kind = InputEvent::TouchMoved;
                toPixels(e.motion.x, e.motion.y, ev.xPx, ev.yPx);
                out.push_back(ev);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                ev.kind = e.type == SDL_FINGERDOWN   ? InputEvent::TouchBegan
                          : e.type == SDL_FINGERUP   ? InputEvent::TouchEnded
                                                     : InputEvent::TouchMoved;
                // Finger positions come normalised to the window.
                ev.xPx = e.tfinger.x * pixelW_;
                ev.yPx = e.tfinger.y * pixelH_;
                out.push_back(ev);
                break;
            case SDL_MOUSEWHEEL:
                ev.kind = InputEvent::Wheel;
                // SDL counts rolling away from the user as positive; here rolling towards the user
                // is positive. A flipped device has its sign reversed already, so y = 1 gives -1
                // normally and 1 when flipped.
                ev.notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? e.wheel.y : -e.wheel.y;
                if (ev.notches != 0) out.push_back(ev);
                break;
            case SDL_DROPFILE:
                if (e.drop.file) {
                    ev.kind = InputEvent::Drop;
                    ev.path = e.drop.file;
                    // SDL hands this string over to the receiver, so it is freed once copied into
                    // `ev.path`.
                    SDL_free(e.drop.file);
                    out.push_back(ev);
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (e.key.repeat) break;
                ev.kind = e.type == SDL_KEYDOWN ? InputEvent::KeyDown : InputEvent::KeyUp;
                ev.key = lowerKeyName(e.key.keysym.sym);
                out.push_back(ev);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                // The release may never arrive once the app is in the background, so a held touch
                // is cancelled here. The zeros are not a position.
                if (mouseDown_) {
                    mouseDown_ = false;
                    out.push_back({InputEvent::TouchCancelled, 0, 0, {}});
                }
                break;
            default:
                break;
        }
    }
    return !quit_;
}

void SdlWindow::makeCurrent() {
    if (window_ && context_) SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

void SdlWindow::swap() {
    if (window_ && context_) SDL_GL_SwapWindow(window_);
}

bool haveDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

void useHeadlessDrivers() {
    // The last 0 keeps a driver that is already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

void fitToDesktop(int& w, int& h) {
    SDL_DisplayMode mode;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        // Only the height is limited, to 85 % of the desktop's, and the width follows in
        // proportion. On a desktop 1000 high, 800 x 1700 becomes 400 x 850.
        double limit = mode.h * 0.85;
        if (h > limit) {
            // Uses the old `h`, so the width must be computed before the height is replaced.
            w = static_cast<int>(w * limit / h);
            h = static_cast<int>(limit);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void SdlWindow::setIcon(const uint8_t* rgba, int width, int height) {
    if (!window_ || !rgba || width <= 0 || height <= 0) return;
    // The surface borrows `rgba` without copying it, with rows packed at width * 4 bytes, so the
    // buffer must stay valid during this call.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32, width * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window_, surface);  // SDL copies the texels
    SDL_FreeSurface(surface);
}

}  // namespace morvel::platform
