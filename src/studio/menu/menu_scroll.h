#pragma once

namespace morvel::studio {

/// The vertical scrolling of the menu's list as a phone's: the list follows the finger, a
/// fling goes on and slows down, and pulled past an end it gives half as much and springs
/// back. Offsets are content units the list moved up (0: its top shows).
class MenuScroll {
public:
    /// The list's height and the screen's; the list scrolls by their difference.
    void setExtent(double contentHeight, double viewHeight);
    double offset() const { return offset_; }
    double furthest() const { return furthest_; }

    /// The finger went down / moved by dy (down positive) / lifted; times in ms.
    void press(double y, double nowMs);
    void drag(double y, double nowMs);
    void release(double nowMs);
    /// The mouse wheel: a notch scrolls a fixed distance, springing back at the ends.
    void wheel(double notches);
    /// One frame of the fling and the spring back.
    void frame(double frameMs);
    /// The finger has travelled far enough that its lift is no tap.
    bool dragged() const { return dragged_; }
    bool moving() const { return pressed_ || velocity_ != 0 || offset_ < 0 || offset_ > furthest_; }

private:
    double offset_ = 0, furthest_ = 0;
    double lastY_ = 0, startY_ = 0, lastMs_ = 0;
    double velocity_ = 0;  ///< units per ms, positive: the list moves up
    bool pressed_ = false, dragged_ = false;
};

}  // namespace morvel::studio
