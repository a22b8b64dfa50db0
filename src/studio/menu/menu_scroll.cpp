#include "studio/menu/menu_scroll.h"

#include <algorithm>
#include <cmath>

namespace morvel::studio {

namespace {

constexpr double kTapSlop = 8;          // units a finger may wander and still tap
constexpr double kFriction = 0.995;     // a fling keeps this much of its speed per ms
constexpr double kStopSpeed = 0.01;     // units per ms under which a fling ends
constexpr double kSpringPerMs = 0.012;  // the share of an overshoot taken back per ms
constexpr double kWheelNotch = 60;

}  // namespace

void MenuScroll::setExtent(double contentHeight, double viewHeight) {
    furthest_ = std::max(0.0, contentHeight - viewHeight);
    offset_ = std::clamp(offset_, 0.0, furthest_);
}

void MenuScroll::press(double y, double nowMs) {
    pressed_ = true;
    dragged_ = false;
    velocity_ = 0;
    lastY_ = startY_ = y;
    lastMs_ = nowMs;
}

void MenuScroll::drag(double y, double nowMs) {
    if (!pressed_) return;
    if (std::abs(y - startY_) > kTapSlop) dragged_ = true;
    double dy = lastY_ - y;
    // Past an end the list follows the finger at half its pace.
    if (offset_ < 0 || offset_ > furthest_) dy *= 0.5;
    offset_ += dy;
    const double dt = std::max(1.0, nowMs - lastMs_);
    velocity_ = dy / dt;
    lastY_ = y;
    lastMs_ = nowMs;
}

void MenuScroll::release(double nowMs) {
    pressed_ = false;
    // A finger that rested before lifting throws nothing.
    if (nowMs - lastMs_ > 100) velocity_ = 0;
}

void MenuScroll::wheel(double notches) {
    velocity_ = 0;
    offset_ = std::clamp(offset_ + notches * kWheelNotch, 0.0, furthest_);
}

void MenuScroll::frame(double frameMs) {
    if (pressed_) return;
    if (velocity_ != 0) {
        offset_ += velocity_ * frameMs;
        velocity_ *= std::pow(kFriction, frameMs);
        // Past an end the fling is caught quickly.
        if (offset_ < 0 || offset_ > furthest_) velocity_ *= std::pow(0.9, frameMs);
        if (std::abs(velocity_) < kStopSpeed) velocity_ = 0;
    }
    if (velocity_ == 0) {
        const double target = std::clamp(offset_, 0.0, furthest_);
        const double over = offset_ - target;
        offset_ = std::abs(over) < 0.5 ? target : target + over * std::pow(1 - kSpringPerMs, frameMs);
    }
}

}  // namespace morvel::studio
