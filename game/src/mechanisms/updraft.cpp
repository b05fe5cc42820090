#include "game/mechanisms/updraft.hpp"

#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace game {

void Updraft::lift(engine::Collider2D& other) {
    // Ground and other bodiless colliders have nothing to lift.
    if (engine::Rigidbody2D* body = other.attachedRigidbody()) body->setVelocity({0.0f, kLiftSpeed});
}

void Updraft::onTriggerEnter(engine::Collider2D& other) {
    lift(other);
}

void Updraft::onTriggerStay(engine::Collider2D& other) {
    lift(other);
}

}  // namespace game
