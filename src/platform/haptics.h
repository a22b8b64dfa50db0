#pragma once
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

/// The device's haptics. Every impulse is recorded on every side, in order with its frame, so
/// a headless run can be compared; a side with a motor also feels it.
class Haptics {
public:
    virtual ~Haptics() = default;

    /// A motor that can be felt is there (a rumble-capable controller on the desktop).
    virtual bool hasRumble() const = 0;
    /// A short knock of `style` ("light", "medium", "heavy"); other styles are recorded and
    /// logged, felt nowhere.
    void impact(const std::string& style, int frame);
    /// A buzz of `ms` milliseconds.
    void vibrate(int ms, int frame);
    const std::vector<HapticImpulse>& recorded() const { return recorded_; }

protected:
    /// Feels an impulse: `strength` 0 … 1 for `ms` milliseconds.
    virtual void rumble(double strength, int ms) = 0;

private:
    std::vector<HapticImpulse> recorded_;
};

}  // namespace morvel::platform
