#pragma once
// The one set of trigonometric functions the game and its physics use. They are written in
// plain double arithmetic (add, multiply, divide, square root: each rounded the same way by
// every IEEE machine), so a replay computes the same bits with any compiler and C library,
// where the C library's own sin, cos and atan2 differ in their last bits from one to another.

namespace morvel::trig {

/// Sine of x radians; within a few units in the last place of the exact value. NaN for
/// infinities and NaN. Far from zero (beyond a million radians) the accuracy falls off.
double sin(double x);
/// Cosine of x radians; as sin.
double cos(double x);
/// sin(x) and cos(x) at once, the same bits as each alone, from one reduction of x.
void sinCos(double x, double& sine, double& cosine);
/// Arc tangent of x, in [−π/2, π/2].
double atan(double x);
/// Angle of the point (x, y) from the positive x axis, in [−π, π], with the C library's
/// rules for zeros, signs and infinities.
double atan2(double y, double x);

}  // namespace morvel::trig
