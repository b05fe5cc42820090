#pragma once
// Small value types of the 2D physics layer: body kinds, force modes, contact points, ray
// hits and query filters. 1 unit = 1 metre; angles are degrees, counter-clockwise.
#include "engine/core/layers.hpp"
#include "engine/core/math.hpp"

#include <cmath>
#include <limits>
#include <vector>

namespace engine {

class Collider2D;
class Rigidbody2D;
class Transform;

enum class RigidbodyType2D {
    Dynamic,    // moved by forces, gravity and contacts
    Kinematic,  // moved only by its velocity or by scripts; pushes dynamic bodies
    Static,     // never moves in the simulation
};

enum class ForceMode2D {
    Force,    // spread over the next physics step: velocity changes by F / m x step
    Impulse,  // at once: velocity changes by F / m
};

enum class RigidbodySleepMode2D { NeverSleep, StartAwake, StartAsleep };

enum class CapsuleDirection2D { Vertical, Horizontal };

namespace physics {
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
/// Every layer except "Ignore Raycast" (2): the default mask of queries.
inline constexpr LayerMask kDefaultRaycastLayers{~(1u << 2)};
inline constexpr int kIgnoreRaycastLayer = 2;

/// Equality of settings for change detection: a NaN equals a NaN, so an unusable value is
/// reported once rather than on every step.
inline bool sameSetting(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
inline bool sameSetting(Vec2 a, Vec2 b) { return sameSetting(a.x, b.x) && sameSetting(a.y, b.y); }
inline bool sameSetting(const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!sameSetting(a[i], b[i])) return false;
    }
    return true;
}
}  // namespace physics

/// One point of a collision contact, in world space. Transient: valid during the callback.
struct ContactPoint2D {
    Vec2 point;
    /// Unit normal pointing from the other collider toward the receiving one.
    Vec2 normal;
    /// Distance between the surfaces at this point; negative while they overlap.
    float separation = 0.0f;
};

/// The result of a ray cast. Empty (false) when the ray hit nothing. The collider pointer is
/// valid until the end of the frame; keep a Ref<Collider2D> to hold it longer.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;
    /// Surface normal at the hit point, facing the ray's origin side.
    Vec2 normal;
    /// From the ray's origin to the hit point.
    float distance = 0.0f;
    /// distance / cast length (0 for a hit at the origin).
    float fraction = 0.0f;

    explicit operator bool() const { return collider != nullptr; }
    /// The body the hit collider is attached to; null for static colliders.
    Rigidbody2D* rigidbody() const;
    Transform* transform() const;
};

/// What a query looks at (by default: every layer but "Ignore Raycast", triggers included).
struct QueryFilter {
    LayerMask layerMask = physics::kDefaultRaycastLayers;
    /// Trigger colliders are seen unless this is false.
    bool hitTriggers = true;
    /// Ray casts report a collider that contains the ray's origin (at distance 0).
    bool startInColliders = false;
};

}  // namespace engine
