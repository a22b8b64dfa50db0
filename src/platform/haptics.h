#pragma once
#include <memory>
#include <string>
#include <vector>

namespace morvel::platform {

/// One haptic impulse as the game asked for it.
struct HapticImpulse {
    std::string kind;   ///< "impact" (the phones' taptic engine) or "vibration"
    std::string style;  ///< impacts: "light", "medium" or "heavy"
    int ms = 0;         ///< vibrations: their length
    int frame = 0;      ///< the game frame it was asked in
};

/// Haptics of the desktop: every impulse is recorded, and a game controller that can rumble
/// (when SDL finds one) rumbles with it.
class Haptics {
public:
    /// `useControllers`: look for a rumble-capable controller (off in tests and headless).
    explicit Haptics(bool useControllers);
    ~Haptics();
    Haptics(const Haptics&) = delete;
    Haptics& operator=(const Haptics&) = delete;

    /// A controller that can rumble is connected.
    bool hasRumble() const;
    void impact(const std::string& style, int frame);
    void vibrate(int ms, int frame);
    const std::vector<HapticImpulse>& recorded() const { return recorded_; }

private:
    void rumble(double strength, int ms);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<HapticImpulse> recorded_;
};

}  // namespace morvel::platform
