// Box2D's profiling timer, stopped. Box2D times every island solve and every time-of-impact
// query for its profile, which the game never reads; reading the clock there cost about a
// fifth of a frame's physics, most of all with many small bodies swept against the outlines.
#include "box2d/b2_timer.h"

#if defined(_WIN32)
double b2Timer::s_invFrequency = 0;
#endif

b2Timer::b2Timer() {}

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const { return 0; }
