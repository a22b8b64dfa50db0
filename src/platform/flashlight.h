#pragma once
#include <vector>

namespace morvel::platform {

/// The camera's torch.
class Flashlight {
public:
    virtual ~Flashlight() = default;
    virtual bool available() const = 0;
    /// Switches it; false (and no change) when there is no flashlight.
    virtual bool setOn(bool on) = 0;
    virtual bool isOn() const = 0;
    /// The game draws the torch's light itself while it is on (a desktop has no torch).
    virtual bool drawnByGame() const { return false; }
    /// Every switch made, in order (true: on).
    virtual const std::vector<bool>& switches() const = 0;
};

}  // namespace morvel::platform
