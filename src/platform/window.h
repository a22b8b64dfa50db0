#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace morvel::platform {

/// How the game shows itself: a desktop window, a GL context without any display (Mesa's
/// offscreen driver, no X needed), or nothing at all (pure logic, no SDL video, no GL).
enum class WindowMode { Windowed, Offscreen, None };

/// One input event in window pixels (top-left origin). The mouse acts as the finger.
struct InputEvent {
    /// Defaults to a key release without a key, which nothing reacts to.
    enum Kind { TouchBegan, TouchMoved, TouchEnded, TouchCancelled, KeyDown, KeyUp, Wheel, Drop, Quit } kind = KeyUp;
    /// Pixel position for touches; 0 for keys and quit.
    double xPx = 0, yPx = 0;
    /// Lower-case key name for KeyDown/KeyUp ("space", "escape", "ac back"); empty otherwise.
    std::string key;
    /// Wheel notches; positive when the wheel turns toward the user (a list scrolls on down).
    double notches = 0;
    /// The file dropped on the window (Drop).
    std::string path;
};

/// The game's window and its OpenGL ES 3.0 context (8-8-8-8, no vsync when offscreen).
class Window {
public:
    virtual ~Window() = default;
    /// Appends this frame's events to `out`; returns false once a quit has been seen.
    virtual bool pollEvents(std::vector<InputEvent>& out) = 0;
    /// Shows the frame drawn into the default framebuffer (no-op without GL).
    virtual void swap() = 0;
    /// Drawable size in pixels (the size asked for with mode None).
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;
    /// True when a GL ES 3 context is current on this thread and may be drawn with.
    virtual bool glReady() const = 0;
    /// Makes this window's context current on the calling thread again (after another
    /// window's context was made current); no-op without GL.
    virtual void makeCurrent() = 0;
    virtual WindowMode mode() const = 0;
    /// The window's icon from straight RGBA texels, top row first (no-op without a window).
    virtual void setIcon(const uint8_t* rgba, int width, int height) {}
};

/// A desktop display to open a window on ($DISPLAY or $WAYLAND_DISPLAY is set).
bool haveDisplay();
/// Headless runs draw through Mesa's offscreen driver and play through SDL's dummy audio
/// driver (unless the environment already chose others).
void useHeadlessDrivers();
/// A window of w × h pixels shrunk, keeping its shape, to fit the desktop's screen (a phone
/// has more pixels than a laptop screen is high).
void fitToDesktop(int& w, int& h);

/// Opens a window of the given pixel size. A failed window or context logs a line and
/// yields a window whose glReady() is false (the game then runs without drawing).
std::unique_ptr<Window> openWindow(WindowMode mode, int pixelWidth, int pixelHeight,
                                   const std::string& title = "Morvel \xE2\x80\x93 The Game");

}  // namespace morvel::platform
