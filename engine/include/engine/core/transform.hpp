#pragma once
// Position, rotation (degrees about z) and scale of a game object, relative to its parent.
// World values are derived through a cached 2D affine matrix; z is carried additively.
#include "engine/core/math.hpp"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

/// A 2D affine map: (x, y) -> (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2 {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 applyLinear(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    float determinant() const { return a * d - b * c; }
    Affine2 operator*(const Affine2& rhs) const;
    /// The inverse map; a degenerate (zero-scale) map inverts to the identity.
    Affine2 inverse() const;
    static Affine2 compose(Vec2 position, float rotationDegrees, Vec2 scale);
};

class Transform {
public:
    explicit Transform(GameObject& owner) : m_owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *m_owner; }

    Vec3 localPosition() const { return m_localPosition; }
    void setLocalPosition(Vec3 position);
    float localRotation() const { return m_localRotation; }
    void setLocalRotation(float degrees);
    Vec3 localScale() const { return m_localScale; }
    void setLocalScale(Vec3 scale);

    Vec3 position() const;
    void setPosition(Vec3 position);
    /// World rotation in degrees (the angle of the local x axis in world space).
    float rotation() const;
    void setRotation(float degrees);
    /// World scale as seen from outside; negative x when the object is mirrored.
    Vec3 lossyScale() const;
    void translate(Vec3 offset) { setPosition(position() + offset); }

    const Affine2& localToWorld() const;
    Vec2 transformPoint(Vec2 local) const { return localToWorld().apply(local); }
    Vec2 inverseTransformPoint(Vec2 world) const { return localToWorld().inverse().apply(world); }
    Vec2 transformDirection(Vec2 local) const;
    Vec2 right() const { return transformDirection({1.0f, 0.0f}); }
    Vec2 up() const { return transformDirection({0.0f, 1.0f}); }

    Transform* parent() const { return m_parent; }
    /// Re-parents; with `worldPositionStays` the world position, rotation and scale are kept.
    /// A null parent detaches to the scene root. Parenting to a descendant is refused.
    bool setParent(Transform* parent, bool worldPositionStays = true);
    std::span<Transform* const> children() const { return m_children; }
    int childCount() const { return static_cast<int>(m_children.size()); }
    Transform* child(int index) const;
    int siblingIndex() const;
    void setAsLastSibling();
    /// Finds a descendant by a "child/grandchild" path of names, inactive objects included.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& ancestor) const;
    Transform& root();

    /// Set whenever this transform's world placement changes (also through a parent); the
    /// physics layer reads and clears it to push script moves into the simulation.
    bool hasChanged() const { return m_hasChanged; }
    void clearChanged() { m_hasChanged = false; }
    /// Grows whenever any transform's world placement changes (main thread only). A layer
    /// that mirrors placements compares it with the value it last saw to skip a scan of its
    /// objects when nothing has moved.
    static std::uint64_t changeStamp() { return s_changeStamp; }

    /// Marks this transform as read by a cache built over the hierarchy (the UI layout). From
    /// then on every change of its place in the tree (parent, sibling order, a child coming or
    /// going), of its object's activation and of its object's components (added, removed,
    /// enabled, destroyed) grows watchStamp(); with `placement` also every change of its local
    /// position or scale (not rotation). Marks are only ever added.
    void watch(bool placement) {
        m_watched = true;
        m_watchPlacement = m_watchPlacement || placement;
    }
    bool watched() const { return m_watched; }
    /// Grows with every change to a watched transform or its object (main thread only). A
    /// cache compares it with the value it was built at; equal means no watched node changed.
    static std::uint64_t watchStamp() { return s_watchStamp; }
    /// Counts a change that a watching cache must see (used by objects and components).
    static void touchWatched() { ++s_watchStamp; }

private:
    friend class Engine;
    friend class GameObject;
    void markDirty();
    void detachFromParent();

    GameObject* m_owner;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    Vec3 m_localPosition{};
    float m_localRotation = 0.0f;
    Vec3 m_localScale{1.0f, 1.0f, 1.0f};
    mutable Affine2 m_world{};
    mutable float m_worldZ = 0.0f;
    mutable bool m_worldDirty = true;
    bool m_hasChanged = true;
    bool m_watched = false;
    bool m_watchPlacement = false;
    inline static std::uint64_t s_changeStamp = 0;
    inline static std::uint64_t s_watchStamp = 0;
};

}  // namespace engine
