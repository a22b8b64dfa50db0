/*
 * Records each haptic request and then turns it into a strength and a length for `rumble`, which
 * the derived class supplies; recording first keeps requests that no motor will feel.
 */
#include "platform/haptics.h"

#include <algorithm>
#include <iterator>

#include "base/log.h"

namespace morvel::platform {

namespace {

/// How the phones' taptic impacts feel on a rumble motor: strength 0 … 1 and length in ms.
struct ImpactFeel {
    const char* style;
    double strength;
    int ms;
};

constexpr ImpactFeel kImpacts[] = {{"light", 0.35, 20}, {"medium", 0.6, 30}, {"heavy", 1.0, 45}};
// Vibrations differ only in length; they all share this strength.
constexpr double kVibrationStrength = 0.8;

}  // namespace

void Haptics::impact(const std::string& style, int frame) {
    recorded_.push_back({"impact", style, 0, frame});
    auto feel = std::find_if(std::begin(kImpacts), std::end(kImpacts),
                             [&](const ImpactFeel& f) { return style == f.style; });
    if (feel == std::end(kImpacts)) {
        log("haptics: unknown impact style", style);
        return;
    }
    rumble(feel->strength, feel->ms);
}

void Haptics::vibrate(int ms, int frame) {
    recorded_.push_back({"vibration", "", ms, frame});
    // A length of zero or less stays in the record but never reaches the motor.
    if (ms > 0) rumble(kVibrationStrength, ms);
}

}  // namespace morvel::platform
