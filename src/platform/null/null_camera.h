#pragma once
#include <optional>

#include "platform/camera.h"
#include "platform/pending_calls.h"

namespace morvel::platform {

/// No camera, unless a test puts one there: it answers a permission request with the answer
/// it was given (denied by default) and shows the picture it was given.
class NullCamera final : public Camera {
public:
    void setAvailable(bool available) { available_ = available; }
    void setAnswer(CameraPermission answer) { answer_ = answer; }
    void setFrame(RgbaImage picture) { picture_ = std::move(picture); }

    bool available() const override { return available_; }
    CameraPermission permission() const override { return permission_; }
    void requestPermission(PermissionAnswer answered) override {
        pending_.add([this, answered = std::move(answered)] {
            permission_ = available_ ? answer_ : CameraPermission::Denied;
            if (answered) answered(permission_);
        });
    }
    std::optional<RgbaImage> frame() const override {
        if (!available_ || permission_ != CameraPermission::Granted) return std::nullopt;
        return picture_;
    }
    void poll() override { pending_.runAll(); }

private:
    bool available_ = false;
    CameraPermission answer_ = CameraPermission::Denied;
    CameraPermission permission_ = CameraPermission::Unknown;
    std::optional<RgbaImage> picture_;
    PendingCalls pending_;
};

}  // namespace morvel::platform
