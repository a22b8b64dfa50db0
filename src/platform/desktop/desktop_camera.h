#pragma once
#include <optional>
#include <string>

#include "platform/camera.h"
#include "platform/pending_calls.h"

namespace morvel::platform {

/// The desktop's stand-in for a front camera: a still picture from a file, or, without one, a
/// generated test pattern whose bar moves by one step a frame. Permission is granted when
/// asked (the desk has no one to ask).
class DesktopCamera final : public Camera {
public:
    /// `picturePath`: a picture file to show (any format SDL_image reads); empty or unreadable
    /// (with a log line) gives the pattern.
    explicit DesktopCamera(const std::string& picturePath = "");

    bool available() const override { return true; }
    bool takesPhotos() const override { return false; }
    CameraPermission permission() const override { return permission_; }
    void requestPermission(PermissionAnswer answered) override;
    std::optional<RgbaImage> frame() const override;
    void poll() override;

    static constexpr int kPatternWidth = 320;
    static constexpr int kPatternHeight = 240;

private:
    void drawPattern();
    std::optional<RgbaImage> still_;
    RgbaImage pattern_;
    int step_ = 0;
    CameraPermission permission_ = CameraPermission::Unknown;
    PendingCalls pending_;
};

}  // namespace morvel::platform
