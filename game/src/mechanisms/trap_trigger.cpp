/*
 * Starts a trap's fall when either character enters the trigger, then lowers enemyFall1 on each
 * update. Nothing here resets fall, and TrapBody reads it to tell when contacts count.
 */
#include "game/mechanisms/trap_trigger.hpp"

#include "game/core/tags.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/collider2d.hpp"

namespace game {

void TrapTrigger::start() {
    if (!enemyFall1) engine::log::warn("TriggerEF on '{}': no enemyFall1, nothing will drop", gameObject().name());
}

void TrapTrigger::update() {
    engine::GameObject* falling = enemyFall1.get();
    if (!fall || !falling) return;
    // The drop has a constant speed with no acceleration.
    falling->transform().translate({0.0f, -kFallSpeed * engine().time().deltaTime(), 0.0f});
}

void TrapTrigger::onTriggerEnter(engine::Collider2D& other) {
    const std::string& tag = other.gameObject().tag();
    if (tag == tags::kFireCharacter || tag == tags::kIceCharacter) fall = true;
}

}  // namespace game
