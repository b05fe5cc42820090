#pragma once
// Base of the 2D collider shapes. A collider belongs to the nearest Rigidbody2D on its
// object or an ancestor (its shape is placed in that body with the collider's offset and
// its object's placement and scale relative to the body); without one it is static ground.
// The component's enabled flag takes it in and out of the simulation; disabling it (or its
// object, or destroying either) sends contact exits to both sides at once.
//
// Settings are plain fields, picked up before the next physics step; the setters apply at
// once. The object's lossy scale scales the shape; a negative scale mirrors it.
#include "engine/core/component.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/types.hpp"

#include <cstdint>
#include <vector>

class b2Body;
class b2Fixture;

namespace engine {

class PhysicsWorld;

namespace detail {
class ShapeSink;
}

class Collider2D : public Component {
protected:
    /// The concrete shapes. The world compares every collider's settings with what it last
    /// built on every step; knowing the shape lets it do that without a virtual call.
    enum class Shape : std::uint8_t { Box, Circle, Capsule, Polygon, Edge };

private:
    friend class PhysicsWorld;

    // The world's bookkeeping, read when shapes are built and contacts collected.
    PhysicsWorld* m_world = nullptr;
    Rigidbody2D* m_attached = nullptr;
    b2Body* m_body = nullptr;     // the body the fixtures live on
    b2Body* m_ownBody = nullptr;  // a static body of its own when no Rigidbody2D carries it
    std::vector<b2Fixture*> m_fixtures;
    Affine2 m_relative;           // collider space -> body space, as built
    std::size_t m_worldIndex = 0;
    std::uint32_t m_generation = 0;
    std::int64_t m_movedStep = -1;
    std::uint32_t m_triggerSlot = ~std::uint32_t{0};  // its place among the world's still triggers
    int m_appliedLayer = 0;
    bool m_pending = false;
    bool m_inWorld = false;
    bool m_layerWarned = false;

    // The settings below and what the shapes were last built from are compared on every
    // step; with a subclass's shape settings (declared right after them) they start a cache
    // line of their own, so that the check reads one line per collider.
public:
    /// A trigger (sensor) reports trigger contacts and never pushes anything.
    alignas(64) bool isTrigger = false;

private:
    bool m_appliedTrigger = false;
    Shape m_shape;

public:
    /// Shape offset in the object's local space (scaled with it).
    Vec2 offset;
    float friction = 0.4f;
    /// Restitution, 0 (no bounce) to 1.
    float bounciness = 0.0f;

private:
    Vec2 m_appliedOffset;
    float m_appliedFriction = 0.4f;
    float m_appliedBounciness = 0.0f;

public:
    /// Copies the settings; the copy gets its own shapes when enabled.
    Collider2D(const Collider2D& other);
    ~Collider2D() override;

    void setTrigger(bool trigger);
    void setOffset(Vec2 offset);
    void setFriction(float friction);
    void setBounciness(float bounciness);

    /// The body carrying this collider; null for a static collider.
    Rigidbody2D* attachedRigidbody() const { return m_attached; }
    /// True while the collider's shapes are in the simulation.
    bool isSimulated() const;
    /// World-space bounding box of the shape; a zero-size box at the object's position when
    /// the collider is not in the simulation.
    Rect bounds() const;
    bool overlapPoint(Vec2 point) const;
    /// True while a contact (trigger or collision) with `other` is reported.
    bool isTouching(const Collider2D& other) const;
    bool isTouchingLayers(LayerMask layers = LayerMask::everything()) const;

    void onEnable() override;
    void onDisable() override;

protected:
    explicit Collider2D(Shape shape) : m_shape(shape) {}

    /// Emits the shape in the collider's local space (before offset and scale are applied by
    /// the sink).
    virtual void buildShapes(detail::ShapeSink& sink) const = 0;
    /// True when the subclass's shape settings differ from what was last built.
    virtual bool shapeSettingsChanged() const = 0;
    virtual void rememberShapeSettings() = 0;
    /// Subclass setters call this to rebuild the shape at once.
    void shapeChanged();
};

}  // namespace engine
