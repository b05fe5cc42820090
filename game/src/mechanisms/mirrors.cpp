/*
 * Turns two mirrors according to how far a handle has slid, and keeps a handle within the ends of
 * its rail. SlidingHandle makes sure it has a parent, so that its local x is measured from the
 * rail, and clamps that x. MirrorHandle reads the local x of its own object on each update and
 * turns it into target angles.
 */
#include "game/mechanisms/mirrors.hpp"

#include "game/mechanisms/gate_motion.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/physics/rigidbody2d.hpp"

#include <cmath>

namespace game {

void MirrorHandle::start() {
    detachMarker(mirror2);
}

void MirrorHandle::update() {
    // A local x of 2 with an angle factor of 10 asks for 20, cut to kMaxAngle if that is smaller.
    x = engine::mathf::clamp(transform().localPosition().x * angle, -kMaxAngle, kMaxAngle);
    const float t = engine().time().deltaTime();
    turnTowards(mirror, x, t);
    // The doubling comes after the clamp, so this target can reach twice kMaxAngle.
    turnTowards(mirror2, 2.0f * x, t);
}

void SlidingHandle::awake() {
    // An existing parent already serves as the rail, and the rail field is then ignored.
    if (transform().parent()) return;
    engine::GameObject* track = rail.get();
    if (!track) {
        track = &gameObject().scene().createObject(gameObject().name() + " Rail");
        track->transform().setPosition(transform().position());
    }
    if (!transform().setParent(&track->transform(), true)) {
        engine::log::warn("SlidingHandle '{}': its rail is inside the handle; it slides without one", gameObject().name());
    }
}

void SlidingHandle::keepOnRail() {
    engine::Vec3 local = transform().localPosition();
    if (std::fabs(local.x) <= range) return;
    local.x = engine::mathf::clamp(local.x, -range, range);
    transform().setLocalPosition(local);
    // Only the sideways speed is dropped at an end, so the body does not keep pushing outwards;
    // the vertical speed is kept.
    if (engine::Rigidbody2D* body = getComponent<engine::Rigidbody2D>()) body->setVelocity({0.0f, body->velocity().y});
}

void SlidingHandle::fixedUpdate() {
    keepOnRail();
}

void SlidingHandle::lateUpdate() {
    keepOnRail();
}

void registerMirrorComponents(engine::ComponentRegistry& registry) {
    registry.add<MirrorHandle>("TiaController")
        .order(update_order::kMirrorTurners)
        .field("x", &MirrorHandle::x)
        .field("angle", &MirrorHandle::angle)
        .field("guong", &MirrorHandle::mirror)
        .field("guong2", &MirrorHandle::mirror2);
    registry.add<SlidingHandle>("SlidingHandle").field("range", &SlidingHandle::range).field("rail", &SlidingHandle::rail);
}

}  // namespace game
