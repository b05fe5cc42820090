/*
 * Supplies plain float structs whose operators return new values, with compound assignments on the
 * vectors that change them in place. A Vec2 turns into a Vec3 implicitly with z at 0, while the
 * way back has to be asked for through xy(), so depth is not dropped by accident. Equality
 * operators compare members exactly; positions that went through arithmetic are better compared
 * with samePosition.
 */
#pragma once
// Small value types shared by every engine layer: vectors, colours and rectangles.
#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xValue, float yValue) : x(xValue), y(yValue) {}

    constexpr Vec2 operator+(Vec2 other) const { return {x + other.x, y + other.y}; }
    constexpr Vec2 operator-(Vec2 other) const { return {x - other.x, y - other.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float factor) const { return {x * factor, y * factor}; }
    constexpr Vec2 operator/(float divisor) const { return {x / divisor, y / divisor}; }
    constexpr Vec2& operator+=(Vec2 other) { x += other.x; y += other.y; return *this; }
    constexpr Vec2& operator-=(Vec2 other) { x -= other.x; y -= other.y; return *this; }
    constexpr Vec2& operator*=(float factor) { x *= factor; y *= factor; return *this; }
    constexpr bool operator==(const Vec2&) const = default;

    constexpr float dot(Vec2 other) const { return x * other.x + y * other.y; }
    // Positive when `other` lies counter-clockwise of this vector with y up: (1, 0) cross (0, 1)
    // is 1, and swapping the two gives -1.
    constexpr float cross(Vec2 other) const { return x * other.y - y * other.x; }
    constexpr float squaredLength() const { return x * x + y * y; }
    float length() const { return std::sqrt(squaredLength()); }
    /// The unit vector in this direction, or zero for a (near) zero vector.
    Vec2 normalized() const {
        // The threshold keeps the division away from zero; a NaN length also fails the comparison
        // and so gives the zero vector.
        float len = length();
        return len > 1e-12f ? Vec2{x / len, y / len} : Vec2{};
    }
};

constexpr Vec2 operator*(float factor, Vec2 v) { return v * factor; }

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float xValue, float yValue, float zValue = 0.0f) : x(xValue), y(yValue), z(zValue) {}
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y) {}  // NOLINT: implicit like the engine's 2D/3D mix

    constexpr Vec3 operator+(Vec3 other) const { return {x + other.x, y + other.y, z + other.z}; }
    constexpr Vec3 operator-(Vec3 other) const { return {x - other.x, y - other.y, z - other.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float factor) const { return {x * factor, y * factor, z * factor}; }
    constexpr Vec3 operator/(float divisor) const { return {x / divisor, y / divisor, z / divisor}; }
    constexpr Vec3& operator+=(Vec3 other) { x += other.x; y += other.y; z += other.z; return *this; }
    constexpr Vec3& operator-=(Vec3 other) { x -= other.x; y -= other.y; z -= other.z; return *this; }
    constexpr bool operator==(const Vec3&) const = default;

    constexpr Vec2 xy() const { return {x, y}; }
    constexpr float squaredLength() const { return x * x + y * y + z * z; }
    float length() const { return std::sqrt(squaredLength()); }
};

constexpr Vec3 operator*(float factor, Vec3 v) { return v * factor; }

/// Two positions count as the same place when the squared distance is below 1e-10.
constexpr bool samePosition(Vec3 a, Vec3 b) { return (a - b).squaredLength() < 1e-10f; }
// The limit is on the squared distance, so it means 1e-5 units: a gap of 0.000005 squares to
// 2.5e-11 and matches, 0.00002 squares to 4e-10 and does not. Mixing a Vec2 with a Vec3 picks the
// Vec3 overload, where z counts.
constexpr bool samePosition(Vec2 a, Vec2 b) { return (a - b).squaredLength() < 1e-10f; }

/// Linear RGBA colour, each channel 0..1.
struct Color {
    // The defaults give opaque white; nothing here clamps values to the range.
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    constexpr bool operator==(const Color&) const = default;
};

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    // All four edges count as inside, so two rectangles sharing an edge both contain its points.
    // (x, y) is the minimum corner; a negative width or height contains nothing.
    constexpr bool contains(Vec2 point) const {
        return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
    }
    constexpr bool operator==(const Rect&) const = default;
};

inline constexpr float kPi = 3.14159265358979323846f;
// Multiply degrees by this to get radians: 90 becomes about 1.5708.
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

}  // namespace engine
