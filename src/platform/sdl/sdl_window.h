#pragma once
#include "platform/window.h"

struct SDL_Window;

namespace morvel::platform {

/// SDL2 window with an OpenGL ES 3.0 context. Owns SDL's video subsystem while it lives;
/// with WindowMode::None it touches no SDL video and no GL at all.
class SdlWindow final : public Window {
public:
    SdlWindow(WindowMode mode, int pixelWidth, int pixelHeight, const std::string& title);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool pollEvents(std::vector<InputEvent>& out) override;
    void swap() override;
    int pixelWidth() const override { return pixelW_; }
    int pixelHeight() const override { return pixelH_; }
    bool glReady() const override { return context_ != nullptr; }
    void makeCurrent() override;
    WindowMode mode() const override { return mode_; }
    void setIcon(const uint8_t* rgba, int width, int height) override;

private:
    void updateDrawableSize();
    /// Window (logical) coordinates to drawable pixels; differs on high-density screens.
    void toPixels(double wx, double wy, double& px, double& py) const;

    WindowMode mode_;
    int pixelW_ = 0, pixelH_ = 0;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool videoInited_ = false;
    bool quit_ = false;
    bool mouseDown_ = false;
};

}  // namespace morvel::platform
