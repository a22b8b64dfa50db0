#pragma once
// Box2D's settings for the game, read by Box2D's own b2_settings.h when B2_USER_SETTINGS is
// defined. Everything is as Box2D ships it, except that its sine, cosine and arc tangent are
// the game's (base/trig.h): the C library's differ in their last bits between systems, and a
// replay must compute the same bits everywhere. Box2D calls sinf, cosf and atan2f only in
// b2Rot and the joints' debug drawing; these macros take them over from here on.
#include <stdarg.h>
#include <stdint.h>

// The C library's declarations come first, so the macros below never rename them.
#include <cmath>
#include <math.h>

#define b2_lengthUnitsPerMeter 1.0f
#define b2_maxPolygonVertices 8

struct B2_API b2BodyUserData {
    b2BodyUserData() { pointer = 0; }
    uintptr_t pointer;
};

struct B2_API b2FixtureUserData {
    b2FixtureUserData() { pointer = 0; }
    uintptr_t pointer;
};

struct B2_API b2JointUserData {
    b2JointUserData() { pointer = 0; }
    uintptr_t pointer;
};

B2_API void* b2Alloc_Default(int32 size);
B2_API void b2Free_Default(void* mem);
inline void* b2Alloc(int32 size) { return b2Alloc_Default(size); }
inline void b2Free(void* mem) { b2Free_Default(mem); }

B2_API void b2Log_Default(const char* string, va_list args);
inline void b2Log(const char* string, ...) {
    va_list args;
    va_start(args, string);
    b2Log_Default(string, args);
    va_end(args);
}

/// The game's trigonometry in Box2D's single precision (box2d_trig.cpp).
float morvelBox2dSin(float radians);
float morvelBox2dCos(float radians);
float morvelBox2dAtan2(float y, float x);

#define sinf(x) morvelBox2dSin(x)
#define cosf(x) morvelBox2dCos(x)
#define atan2f(y, x) morvelBox2dAtan2(y, x)
