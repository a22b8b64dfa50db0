// Box2D's sine, cosine and arc tangent (see b2_user_settings.h): the game's, in double, then
// rounded once to Box2D's float.
#include "base/trig.h"

float morvelBox2dSin(float radians) { return static_cast<float>(morvel::trig::sin(radians)); }
float morvelBox2dCos(float radians) { return static_cast<float>(morvel::trig::cos(radians)); }
float morvelBox2dAtan2(float y, float x) { return static_cast<float>(morvel::trig::atan2(y, x)); }
