/*
 * Makes any object with a rigid body a child of the platform when they touch, so that it is
 * carried along, and releases it when the contact ends.
 */
#include "game/mechanisms/carrying_platform.hpp"

#include "engine/core/game_object.hpp"
#include "engine/physics/collision2d.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace game {

engine::GameObject* CarryingPlatform::riderOf(const engine::Collision2D& collision) {
    engine::Rigidbody2D* body = collision.rigidbody();
    return body ? &body->gameObject() : nullptr;
}

void CarryingPlatform::onCollisionEnter(const engine::Collision2D& collision) {
    engine::GameObject* rider = riderOf(collision);
    if (!rider || rider->transform().parent() == &transform()) return;
    // A platform carried by its own rider would make a loop; setParent refuses it.
    rider->transform().setParent(&transform(), true);
}

void CarryingPlatform::onCollisionExit(const engine::Collision2D& collision) {
    engine::GameObject* rider = riderOf(collision);
    // A rider that has since been given another parent keeps it; one released here ends up without
    // a parent, even if it had one before boarding.
    if (rider && rider->transform().parent() == &transform()) rider->transform().setParent(nullptr, true);
}

}  // namespace game
