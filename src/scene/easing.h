#pragma once

namespace morvel::scene {

/// Easing curves (the classic Penner set). Each maps progress 0 … 1 to 0 … 1 at the ends;
/// back and elastic overshoot in between.
enum class Easing {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InQuart, OutQuart, InOutQuart,
    InSine, OutSine, InOutSine,
    InBack, OutBack, InOutBack,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    OutElastic,
};

/// Eased progress for t in 0 … 1 (clamped).
double ease(Easing easing, double t);

}  // namespace morvel::scene
