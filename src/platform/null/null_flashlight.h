#pragma once
#include <vector>

#include "platform/flashlight.h"

namespace morvel::platform {

/// A flashlight that is only there when the test says so; switches are recorded.
class NullFlashlight final : public Flashlight {
public:
    explicit NullFlashlight(bool available = false) : available_(available) {}
    void setAvailable(bool available) { available_ = available; }
    bool available() const override { return available_; }
    bool setOn(bool on) override {
        if (!available_) return false;
        on_ = on;
        switches_.push_back(on);
        return true;
    }
    bool isOn() const override { return on_; }
    const std::vector<bool>& switches() const override { return switches_; }

private:
    bool available_;
    bool on_ = false;
    std::vector<bool> switches_;
};

}  // namespace morvel::platform
