/*
 * Destroys a falling trap when this body touches something. It acts only while the TrapTrigger on
 * the enemy object reports a fall, and it ignores coins and the trap's own parts.
 */
#include "game/mechanisms/trap_body.hpp"

#include "game/mechanisms/pickups_and_doors.hpp"
#include "game/mechanisms/trap_trigger.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/collider2d.hpp"

namespace game {

namespace {
// Climbs the parent chain from the transform itself, so the root counts as within itself; running
// out of parents means it lies elsewhere.
bool within(const engine::Transform& transform, const engine::Transform& root) {
    for (const engine::Transform* at = &transform; at; at = at->parent()) {
        if (at == &root) return true;
    }
    return false;
}
}  // namespace

void TrapBody::start() {
    if (!enemy) {
        engine::log::warn("enemyFall on '{}': no enemy, the trap is never removed", gameObject().name());
    } else if (!enemy->getComponent<TrapTrigger>()) {
        engine::log::warn("enemyFall on '{}': '{}' has no TriggerEF, the trap is never removed", gameObject().name(), enemy->name());
    }
}

void TrapBody::onTriggerEnter(engine::Collider2D& other) {
    // Looked up again at each contact, since start only warns about a missing enemy or trigger.
    engine::GameObject* trap = enemy.get();
    if (!trap) return;
    const TrapTrigger* trigger = trap->getComponent<TrapTrigger>();
    if (!trigger || !trigger->fall) return;
    engine::GameObject& touched = other.gameObject();
    if (touched.getComponent<CoinPickup>()) return;
    if (within(touched.transform(), trap->transform())) return;
    engine().destroy(trap);
}

}  // namespace game
