// Box2D's sine, cosine and arc tangent (see b2_user_settings.h): the game's, in double, then
// rounded once to Box2D's float.
#include <cstring>

#include "base/trig.h"

namespace {

/// Box2D turns an angle into a rotation as its sine and then its cosine, for every body in
/// every sub-step: both come from the one reduction of the angle, kept for the cosine.
struct LastAngle {
    float radians = 0;
    float sine = 0, cosine = 1;
};
thread_local LastAngle last;

bool same(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void turn(float radians) {
    double s, c;
    morvel::trig::sinCos(radians, s, c);
    last = {radians, static_cast<float>(s), static_cast<float>(c)};
}

}  // namespace

float morvelBox2dSin(float radians) {
    if (!same(radians, last.radians)) turn(radians);
    return last.sine;
}
float morvelBox2dCos(float radians) {
    if (!same(radians, last.radians)) turn(radians);
    return last.cosine;
}
float morvelBox2dAtan2(float y, float x) { return static_cast<float>(morvel::trig::atan2(y, x)); }
