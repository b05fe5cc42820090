#pragma once
// Scalar and vector helpers with the semantics component-style game code expects: clamped
// interpolation, angles in degrees, move-towards that lands exactly, and a critically-damped
// smooth-damp that never overshoots. Everything works in float, like the game code.
#include "engine/core/math.hpp"

#include <cmath>
#include <limits>

namespace engine::mathf {

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

/// `value` limited to [min, max]; with min > max the result is min.
constexpr float clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
constexpr int clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

constexpr float clamp01(float value) { return clamp(value, 0.0f, 1.0f); }

/// Linear interpolation with t clamped to [0, 1].
constexpr float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
constexpr Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * clamp01(t); }
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * clamp01(t); }

/// Linear interpolation that extrapolates for t outside [0, 1].
constexpr float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

/// Where `value` lies between a and b, clamped to [0, 1]; 0 when a == b.
constexpr float inverseLerp(float a, float b, float value) {
    return a != b ? clamp01((value - a) / (b - a)) : 0.0f;
}

/// `t` wrapped into [0, length] (negative t wraps from the top: repeat(-1, 3) == 2).
/// A length that is not positive and finite gives 0 rather than NaN.
inline float repeat(float t, float length) {
    if (!(length > 0.0f) || !std::isfinite(length)) return 0.0f;
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}

/// `t` bounced between 0 and length.
inline float pingPong(float t, float length) {
    float wrapped = repeat(t, length * 2.0f);
    return length - std::fabs(wrapped - length);
}

/// Shortest signed difference from `current` to `target` in degrees, in (-180, 180].
inline float deltaAngle(float current, float target) {
    float delta = repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

/// Interpolates angles in degrees the shortest way round; t clamped to [0, 1].
/// The result is not wrapped (lerpAngle(350, 10, 1) == 370).
inline float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

/// 1 for zero and positive values, -1 for negative ones.
constexpr float sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

/// True when a and b are equal up to float rounding (relative 1e-6, absolute a few ulps at 0).
inline bool approximately(float a, float b) {
    float scale = std::fmax(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::fmax(1e-6f * scale, std::numeric_limits<float>::denorm_min() * 8.0f);
}

/// Steps `current` towards `target` by at most `maxDelta`, returning `target` itself once it is
/// within reach (never overshooting). A negative maxDelta moves away from the target.
inline float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + sign(target - current) * maxDelta;
}
Vec2 moveTowards(Vec2 current, Vec2 target, float maxDistanceDelta);
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistanceDelta);

/// moveTowards for angles in degrees, going the shortest way; lands exactly on `target`.
float moveTowardsAngle(float current, float target, float maxDelta);

/// Moves `current` towards `target` like a critically damped spring that reaches it in about
/// `smoothTime` seconds, never overshooting it. `velocity` is the caller's state between calls
/// (start it at zero); the speed is capped at `maxSpeed`. A `deltaTime` that is not positive
/// (a paused frame) returns `current` and leaves `velocity` as it was.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = kInfinity);
Vec2 smoothDamp(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime, float deltaTime,
                float maxSpeed = kInfinity);
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = kInfinity);

/// Rotates the direction of `a` towards the direction of `b` by the fraction t (clamped) of the
/// angle between them while interpolating the lengths linearly. Opposite directions turn
/// counter-clockwise in 2D (about an arbitrary perpendicular axis in 3D); a zero vector on
/// either side falls back to lerp.
Vec2 slerp(Vec2 a, Vec2 b, float t);
Vec3 slerp(Vec3 a, Vec3 b, float t);

}  // namespace engine::mathf
