#include "game/mechanisms/snowball.hpp"

#include "engine/core/engine.hpp"
#include "engine/physics/circle_collider2d.hpp"
#include "engine/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
constexpr std::string_view kPassesThrough = "Ground";
}

void Snowball::awake() {
    setEnabled(false);
    if (auto* collider = getComponent<engine::CircleCollider2D>()) collider->setEnabled(false);
}

void Snowball::remove() {
    if (m_removed) return;
    m_removed = true;
    engine().destroy(&gameObject());
}

void Snowball::update() {
    if (m_removed) return;
    float step = engine().time().deltaTime();
    transform().translate({index * step, 0.0f, 0.0f});
    m_flightTime += step;
    if (lifetime > 0.0f && m_flightTime >= lifetime) remove();
}

void Snowball::fixedUpdate() {
    // Contacts go to the older collider first. A character killed by the ball switches its
    // collider off in that call, which ends the contact before the ball hears of it, so the
    // ball looks for what it is about to touch before the step as well.
    auto* collider = getComponent<engine::CircleCollider2D>();
    if (m_removed || !collider || !collider->isSimulated()) return;
    engine::Vec3 scale = transform().lossyScale();
    float radius = collider->radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
    engine::Vec2 centre = transform().transformPoint(collider->offset);
    engine::QueryFilter everything{engine::LayerMask::everything(), true, false};
    engine::PhysicsWorld::of(engine()).overlapCircleAll(centre, radius, everything, m_touching);
    for (engine::Collider2D* other : m_touching) {
        if (&other->gameObject() == &gameObject() || other->gameObject().tag() == kPassesThrough) continue;
        remove();
        return;
    }
}

void Snowball::onTriggerEnter(engine::Collider2D& other) {
    if (other.gameObject().tag() != kPassesThrough) remove();
}

}  // namespace game
