/*
 * Computes eased progress with one closed formula for each curve, picked by a switch and holding
 * no state. The Out curves are mostly the In curves turned about the centre, by way of u = t - 1,
 * and the InOut curves join two half-size pieces that meet at 0.5.
 */
#include "scene/easing.h"

#include <algorithm>
#include <cmath>

#include "base/math.h"
#include "base/trig.h"

namespace morvel::scene {

namespace {
constexpr double kBack = 1.70158;
}

double ease(Easing easing, double t) {
    // Also keeps the square roots of the circular curves from going negative.
    t = std::clamp(t, 0.0, 1.0);
    switch (easing) {
        case Easing::Linear: return t;
        case Easing::InQuad: return t * t;
        case Easing::OutQuad: return t * (2 - t);
        // The halves meet: at t = 0.5 the first gives 2 · 0.25 = 0.5, the second -1 + 3 · 0.5 =
        // 0.5.
        case Easing::InOutQuad: return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Easing::InQuart: return t * t * t * t;
        case Easing::OutQuart: {
            const double u = t - 1;
            return 1 - u * u * u * u;
        }
        case Easing::InOutQuart: {
            if (t < 0.5) return 8 * t * t * t * t;
            const double u = t - 1;
            return 1 - 8 * u * u * u * u;
        }
        case Easing::InSine: return 1 - trig::cos(t * kPi / 2);
        case Easing::OutSine: return trig::sin(t * kPi / 2);
        case Easing::InOutSine: return -(trig::cos(kPi * t) - 1) / 2;
        // Goes below 0 first: t = 0.5 gives 0.25 · (1.35079 - 1.70158), about -0.088.
        case Easing::InBack: return t * t * ((kBack + 1) * t - kBack);
        case Easing::OutBack: {
            const double u = t - 1;
            return u * u * ((kBack + 1) * u + kBack) + 1;
        }
        case Easing::InOutBack: {
            const double s = kBack * 1.525;
            // u runs 0 … 2; past the middle it is shifted to -1 … 0 for the closing half.
            double u = t * 2;
            if (u < 1) return 0.5 * (u * u * ((s + 1) * u - s));
            u -= 2;
            return 0.5 * (u * u * ((s + 1) * u + s) + 2);
        }
        // The power alone would start at 2^-10, about 0.001, so the end is returned exactly.
        case Easing::InExpo: return t == 0 ? 0 : std::pow(2, 10 * (t - 1));
        case Easing::OutExpo: return t == 1 ? 1 : 1 - std::pow(2, -10 * t);
        case Easing::InOutExpo: {
            if (t == 0 || t == 1) return t;
            const double u = t * 2;
            return u < 1 ? 0.5 * std::pow(2, 10 * (u - 1)) : 0.5 * (2 - std::pow(2, -10 * (u - 1)));
        }
        case Easing::InCirc: return 1 - std::sqrt(1 - t * t);
        case Easing::OutCirc: {
            const double u = t - 1;
            return std::sqrt(1 - u * u);
        }
        case Easing::InOutCirc: {
            const double u = t * 2;
            if (u < 1) return -0.5 * (std::sqrt(1 - u * u) - 1);
            const double v = u - 2;
            return 0.5 * (std::sqrt(1 - v * v) + 1);
        }
        case Easing::OutElastic: {
            // At t = 1 the formula would still be about 0.0005 too high.
            if (t == 0 || t == 1) return t;
            // Period 0.3 of the duration, amplitude 1: the classic defaults.
            constexpr double p = 0.3, s = p / 4;
            return std::pow(2, -10 * t) * trig::sin((t - s) * (2 * kPi) / p) + 1;
        }
    }
    // Reached only by a value outside the enum, which then eases linearly.
    return t;
}

}  // namespace morvel::scene
