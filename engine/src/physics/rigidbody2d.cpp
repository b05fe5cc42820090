/*
 * Component front for a Box2D body that PhysicsWorld adds, removes and configures. Settings are
 * plain fields, which the setters write and then push through applySettingsNow. Velocity, position
 * and rotation come from m_body while there is one, and otherwise from stored values or the
 * transform. Angles are in degrees here and in radians in Box2D, so they are converted on each
 * crossing.
 */
#include "engine/physics/rigidbody2d.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/physics_world.hpp"

#include <box2d/box2d.h>

#include <cmath>

namespace engine {
namespace {

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

// Copies the settings only. The world and body pointers, stored velocities and pending moves stay
// behind, so the copy does not refer to the other component's body.
Rigidbody2D::Rigidbody2D(const Rigidbody2D& other)
    : Component(other),
      bodyType(other.bodyType),
      mass(other.mass),
      gravityScale(other.gravityScale),
      fixedRotation(other.fixedRotation),
      linearDrag(other.linearDrag),
      angularDrag(other.angularDrag),
      sleepMode(other.sleepMode) {}

Rigidbody2D::~Rigidbody2D() {
    // Covers destruction while a body still exists; m_world must still be alive at this point.
    if (m_world && m_body) m_world->removeBody(*this);
}

void Rigidbody2D::onEnable() {
    // onDisable leaves this pointer set, so a non-null m_world means the component has been
    // enabled before, while m_body tells whether a body exists now.
    m_world = &PhysicsWorld::of(engine());
    m_world->addBody(*this);
}

void Rigidbody2D::onDisable() {
    if (m_world) m_world->removeBody(*this);
}

void Rigidbody2D::onDestroy() {
    if (m_world) m_world->bodyDestroyed(*this);
}

void Rigidbody2D::applySettingsNow() {
    // Before the first onEnable there is no world, and the value simply waits in its field.
    if (m_world) m_world->applyBodySettings(*this);
}

void Rigidbody2D::setBodyType(RigidbodyType2D type) {
    bodyType = type;
    applySettingsNow();
}

void Rigidbody2D::setMass(float kilograms) {
    mass = kilograms;
    applySettingsNow();
}

void Rigidbody2D::setGravityScale(float scale) {
    gravityScale = scale;
    applySettingsNow();
}

void Rigidbody2D::setFixedRotation(bool fixed) {
    fixedRotation = fixed;
    applySettingsNow();
}

Vec2 Rigidbody2D::velocity() const {
    if (!m_body) return m_storedVelocity;
    b2Vec2 v = m_body->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::setVelocity(Vec2 value) {
    if (!finite(value)) {
        log::warn("Rigidbody2D on '{}': refusing velocity ({}, {})", gameObject().name(), value.x, value.y);
        return;
    }
    if (!m_body) {
        m_storedVelocity = value;
        return;
    }
    // While a move is active, the velocity saved from before it is replaced too, so it does not
    // stay older than this call.
    if (m_moveActive) m_velocityBeforeMove = value;
    m_body->SetLinearVelocity({value.x, value.y});
}

float Rigidbody2D::angularVelocity() const {
    return m_body ? m_body->GetAngularVelocity() * kRadToDeg : m_storedAngularVelocity;
}

void Rigidbody2D::setAngularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond)) {
        log::warn("Rigidbody2D on '{}': refusing angular velocity {}", gameObject().name(), degreesPerSecond);
        return;
    }
    if (!m_body) {
        m_storedAngularVelocity = degreesPerSecond;
        return;
    }
    // Box2D integrates a set angular velocity even with rotation fixed.
    if (fixedRotation) return;
    m_body->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

Vec2 Rigidbody2D::position() const {
    if (!m_body) return transform().position().xy();
    b2Vec2 p = m_body->GetPosition();
    return {p.x, p.y};
}

float Rigidbody2D::rotation() const {
    return m_body ? m_body->GetAngle() * kRadToDeg : transform().rotation();
}

Vec2 Rigidbody2D::worldCenterOfMass() const {
    if (!m_body) return transform().position().xy();
    b2Vec2 c = m_body->GetWorldCenter();
    return {c.x, c.y};
}

void Rigidbody2D::setPosition(Vec2 value) {
    if (m_world) {
        // teleportBody takes position and angle together, so the current rotation goes along, in
        // radians, to keep it unchanged.
        m_world->teleportBody(*this, value, rotation() * kDegToRad);
    } else if (finite(value)) {
        // Physics is planar; the transform's z is carried over.
        transform().setPosition({value.x, value.y, transform().position().z});
    }
}

void Rigidbody2D::setRotation(float degrees) {
    if (m_world) {
        m_world->teleportBody(*this, position(), degrees * kDegToRad);
    } else if (std::isfinite(degrees)) {
        transform().setRotation(degrees);
    }
}

void Rigidbody2D::movePosition(Vec2 target) {
    if (!finite(target)) {
        log::warn("Rigidbody2D on '{}': refusing a move to ({}, {})", gameObject().name(), target.x, target.y);
        return;
    }
    // Only records the target and leaves the body where it is. A second call before the target is
    // used replaces the first.
    m_movePosition = target;
    m_hasMovePosition = true;
}

void Rigidbody2D::moveRotation(float degrees) {
    if (!std::isfinite(degrees)) {
        log::warn("Rigidbody2D on '{}': refusing a turn to {}", gameObject().name(), degrees);
        return;
    }
    m_moveRotation = degrees;
    m_hasMoveRotation = true;
}

void Rigidbody2D::addForce(Vec2 force, ForceMode2D mode) {
    if (!finite(force)) {
        log::warn("Rigidbody2D on '{}': refusing force ({}, {})", gameObject().name(), force.x, force.y);
        return;
    }
    if (!m_body) return;
    applySettingsNow();  // a mass written to the field just before counts
    if (mode == ForceMode2D::Impulse) {
        // An impulse changes the velocity at once: 6 on a mass of 2 adds 3. That is why the result
        // is read back into the saved velocity below, whereas a force acts only when the world
        // steps. The `true` wakes a sleeping body.
        m_body->ApplyLinearImpulseToCenter({force.x, force.y}, true);
        if (m_moveActive) m_velocityBeforeMove = velocity();
    } else {
        m_body->ApplyForceToCenter({force.x, force.y}, true);
    }
}

void Rigidbody2D::addTorque(float torque, ForceMode2D mode) {
    if (!std::isfinite(torque)) {
        log::warn("Rigidbody2D on '{}': refusing torque {}", gameObject().name(), torque);
        return;
    }
    if (!m_body) return;
    applySettingsNow();
    if (mode == ForceMode2D::Impulse) m_body->ApplyAngularImpulse(torque, true);
    else m_body->ApplyTorque(torque, true);
}

bool Rigidbody2D::isSleeping() const {
    // Without a body there is nothing to simulate, so the component counts as asleep.
    return !m_body || !m_body->IsAwake();
}

void Rigidbody2D::wakeUp() {
    if (m_body) m_body->SetAwake(true);
}

void Rigidbody2D::sleep() {
    // Box2D also clears the body's velocities and accumulated forces here, so wakeUp does not
    // resume the earlier motion.
    if (m_body) m_body->SetAwake(false);
}

}  // namespace engine
