/*
 * Turns the tilt of a lever into movement. LeverPush reads characters pressing on its trigger,
 * picks a target tilt and turns the lever there over the following updates. Lever reads the side
 * its object leans to and drives either a gate between two markers or a pair of mirrors between
 * two angles.
 */
#include "game/mechanisms/levers.hpp"

#include "game/core/tags.hpp"
#include "game/mechanisms/gate_motion.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/mathf.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace game {

namespace {
constexpr float kGateSpeed = 1.0f;  // world units per second
// Degrees: both mirrors share the level angle, and a counter-clockwise lever sends them to
// different ones.
constexpr float kMirrorsLevel = 90.0f;
constexpr float kMirrorTiltedA = 0.0f;
constexpr float kMirrorTiltedB = -90.0f;
}  // namespace

// Normalizing first matters: a rotation of 350 counts as -10, a clockwise lean. Exactly 0 is not
// counter-clockwise.
bool Lever::tiltedCounterClockwise() const {
    return normalizedAngle(transform().rotation()) > 0.0f;
}

void Lever::start() {
    if (gate) {
        detachMarker(gateRest);
        detachMarker(gateOpen);
    }
}

void Lever::update() {
    const float dt = engine().time().deltaTime();
    const bool counterClockwise = tiltedCounterClockwise();
    // A lever with a gate never turns its mirrors.
    if (gate) {
        stepTowards(gate, counterClockwise ? gateOpen : gateRest, dt * kGateSpeed);
        return;
    }
    turnTowards(mirror, counterClockwise ? kMirrorTiltedA : kMirrorsLevel, dt);
    turnTowards(mirror2, counterClockwise ? kMirrorTiltedB : kMirrorsLevel, dt);
}

void LeverPush::start() {
    detachMarker(base);
    if (base) base->transform().setRotation(0.0f);  // the mount stands upright whatever the tilt
    // The starting tilt is the first target, so the lever rests until pushed.
    m_target = normalizedAngle(transform().rotation());
}

void LeverPush::onTriggerStay(engine::Collider2D& other) {
    engine::GameObject& pusher = other.gameObject();
    if (pusher.tag() != tags::kFireCharacter && pusher.tag() != tags::kIceCharacter) return;
    engine::Rigidbody2D* body = other.attachedRigidbody();
    if (!body) return;
    const float speed = body->velocity().x;
    const float side = pusher.transform().position().x - transform().position().x;
    // Pushed from the left towards the right, the top leans right: clockwise.
    if (side < 0.0f && speed > minPushSpeed) m_target = -maxTilt;
    // The target outlives the contact, so the lever finishes its swing after the character leaves.
    if (side > 0.0f && speed < -minPushSpeed) m_target = maxTilt;
}

void LeverPush::update() {
    float current = normalizedAngle(transform().rotation());
    float next = engine::mathf::moveTowardsAngle(current, m_target, turnSpeed * engine().time().deltaTime());
    if (next != current) transform().setRotation(next);
}

void registerLeverComponents(engine::ComponentRegistry& registry) {
    registry.add<Lever>("gatCan")
        .order(update_order::kMirrorTurners)
        .field("Rope", &Lever::gate)
        .field("pos1", &Lever::gateRest)
        .field("pos2", &Lever::gateOpen)
        .field("guong", &Lever::mirror)
        .field("guong2", &Lever::mirror2);
    registry.add<LeverPush>("LeverPush")
        .field("maxTilt", &LeverPush::maxTilt)
        .field("turnSpeed", &LeverPush::turnSpeed)
        .field("minPushSpeed", &LeverPush::minPushSpeed)
        .field("base", &LeverPush::base);
}

}  // namespace game
