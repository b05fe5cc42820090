/*
 * Connects a collider to the PhysicsWorld of its engine: enabling registers it, disabling or
 * destroying removes it, and the setters report changes. Queries about shape or position first
 * sync transforms, so they see moved objects, while the touch queries rely on what the world has
 * recorded.
 */
#include "engine/physics/collider2d.hpp"

#include "engine/physics/physics_world.hpp"
#include "world_impl.hpp"

namespace engine {

// The world pointer and fixtures are not carried over, so a copy must register itself through
// onEnable.
Collider2D::Collider2D(const Collider2D& other)
    : Component(other),
      isTrigger(other.isTrigger),
      m_shape(other.m_shape),
      offset(other.offset),
      friction(other.friction),
      bounciness(other.bounciness) {}

Collider2D::~Collider2D() {
    if (m_world && m_inWorld) m_world->removeCollider(*this);
}

void Collider2D::onEnable() {
    m_world = &PhysicsWorld::of(engine());
    m_world->addCollider(*this);
}

// m_world is kept, so later setter calls still reach colliderChanged while the collider is
// disabled.
void Collider2D::onDisable() {
    if (m_world) m_world->removeCollider(*this);
}

// The setters store the new value before calling this. Before the first onEnable there is no world
// to tell, and the value simply waits in the field.
void Collider2D::shapeChanged() {
    if (m_world) m_world->colliderChanged(*this);
}

void Collider2D::setTrigger(bool trigger) {
    isTrigger = trigger;
    shapeChanged();
}

void Collider2D::setOffset(Vec2 newOffset) {
    offset = newOffset;
    shapeChanged();
}

void Collider2D::setFriction(float newFriction) {
    friction = newFriction;
    shapeChanged();
}

void Collider2D::setBounciness(float newBounciness) {
    bounciness = newBounciness;
    shapeChanged();
}

bool Collider2D::isSimulated() const {
    if (m_world) m_world->syncTransforms();
    return !m_fixtures.empty();
}

Rect Collider2D::bounds() const {
    if (m_world) m_world->syncTransforms();
    return PhysicsWorld::Impl::exactBounds(*this);
}

bool Collider2D::overlapPoint(Vec2 point) const {
    if (m_world) m_world->syncTransforms();
    for (const b2Fixture* fixture : m_fixtures) {
        if (fixture->TestPoint({point.x, point.y})) return true;
    }
    return false;
}

bool Collider2D::isTouching(const Collider2D& other) const {
    return m_world && m_world->isTouching(*this, other);
}

bool Collider2D::isTouchingLayers(LayerMask layers) const {
    if (!m_world) return false;
    for (const auto& record : m_world->m_impl->pairs) {
        // The collider may be on either side of a pair, so both are compared; records no longer
        // alive are skipped.
        if (!record.alive || (record.a != this && record.b != this)) continue;
        const Collider2D* other = record.a == this ? record.b : record.a;
        if (layers.contains(other->gameObject().layer())) return true;
    }
    return false;
}

}  // namespace engine
