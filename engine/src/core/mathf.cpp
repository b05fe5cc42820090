#include "engine/core/mathf.hpp"

#include <algorithm>

namespace engine::mathf {
namespace {

// Below this smoothing time the spring is stiff enough to count as a jump.
constexpr float kMinSmoothTime = 0.0001f;

constexpr float dot3(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 cross3(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The spring of smoothDamp in closed form: omega is the natural frequency for a critically
// damped approach, the polynomial a cheap approximation of exp(-omega * dt).
struct Spring {
    float omega;
    float decay;
};

Spring spring(float smoothTime, float deltaTime) {
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    return {omega, 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x)};
}

}  // namespace

Vec2 moveTowards(Vec2 current, Vec2 target, float maxDistanceDelta) {
    Vec2 toTarget = target - current;
    float squared = toTarget.squaredLength();
    if (squared == 0.0f || (maxDistanceDelta >= 0.0f && squared <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + toTarget / std::sqrt(squared) * maxDistanceDelta;
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistanceDelta) {
    Vec3 toTarget = target - current;
    float squared = toTarget.squaredLength();
    if (squared == 0.0f || (maxDistanceDelta >= 0.0f && squared <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + toTarget / std::sqrt(squared) * maxDistanceDelta;
}

float moveTowardsAngle(float current, float target, float maxDelta) {
    float delta = deltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return moveTowards(current, current + delta, maxDelta);
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::fmax(kMinSmoothTime, smoothTime);
    Spring s = spring(smoothTime, deltaTime);

    float maxChange = maxSpeed * smoothTime;
    float change = clamp(current - target, -maxChange, maxChange);
    float originalTarget = target;
    target = current - change;

    float temp = (velocity + s.omega * change) * deltaTime;
    velocity = (velocity - s.omega * temp) * s.decay;
    float output = target + (change + temp) * s.decay;

    // Passing the target would start an oscillation: stop on it instead.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = 0.0f;
    }
    return output;
}

Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::fmax(kMinSmoothTime, smoothTime);
    Spring s = spring(smoothTime, deltaTime);

    Vec3 change = current - target;
    Vec3 originalTarget = target;
    // The speed cap applies to the vector's length, not to each axis.
    float maxChange = maxSpeed * smoothTime;
    float squared = change.squaredLength();
    if (squared > maxChange * maxChange) change = change / std::sqrt(squared) * maxChange;
    target = current - change;

    Vec3 temp = (velocity + change * s.omega) * deltaTime;
    velocity = (velocity - temp * s.omega) * s.decay;
    Vec3 output = target + (change + temp) * s.decay;

    if (dot3(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = Vec3{};
    }
    return output;
}

Vec2 smoothDamp(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    Vec3 velocity3 = velocity;
    Vec3 result = smoothDamp(Vec3(current), Vec3(target), velocity3, smoothTime, deltaTime, maxSpeed);
    velocity = velocity3.xy();
    return result.xy();
}

Vec3 slerp(Vec3 a, Vec3 b, float t) {
    t = clamp01(t);
    float lengthA = a.length();
    float lengthB = b.length();
    if (lengthA < 1e-12f || lengthB < 1e-12f) return lerp(a, b, t);

    Vec3 from = a / lengthA;
    Vec3 to = b / lengthB;
    float cosine = std::clamp(dot3(from, to), -1.0f, 1.0f);
    float angle = std::acos(cosine);

    // Turn `from` inside the plane it spans with `to`; for (nearly) opposite directions that
    // plane is undefined, so pick a perpendicular axis that is never parallel to `from`.
    Vec3 perpendicular = to - from * cosine;
    float perpendicularLength = perpendicular.length();
    if (perpendicularLength < 1e-6f) {
        if (cosine > 0.0f) return lerp(a, b, t);
        Vec3 helper = std::fabs(from.x) < 0.9f ? Vec3{1.0f, 0.0f, 0.0f} : Vec3{0.0f, 1.0f, 0.0f};
        perpendicular = cross3(from, helper);
        perpendicularLength = perpendicular.length();
    }
    perpendicular = perpendicular / perpendicularLength;

    float turned = angle * t;
    Vec3 direction = from * std::cos(turned) + perpendicular * std::sin(turned);
    return direction * lerp(lengthA, lengthB, t);
}

Vec2 slerp(Vec2 a, Vec2 b, float t) {
    t = clamp01(t);
    float lengthA = a.length();
    float lengthB = b.length();
    if (lengthA < 1e-12f || lengthB < 1e-12f) return lerp(a, b, t);

    Vec2 from = a / lengthA;
    Vec2 to = b / lengthB;
    float cross = from.cross(to);
    float angle = std::atan2(cross, from.dot(to));
    // An exact half turn has no preferred side (atan2 picks by the sign of a zero): go
    // counter-clockwise.
    if (cross == 0.0f && angle < 0.0f) angle = -angle;
    float turned = angle * t;
    float c = std::cos(turned);
    float s = std::sin(turned);
    Vec2 direction{from.x * c - from.y * s, from.x * s + from.y * c};
    return direction * lerp(lengthA, lengthB, t);
}

}  // namespace engine::mathf
