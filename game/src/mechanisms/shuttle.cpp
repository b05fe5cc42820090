/*
 * Moves an object between two markers or, when pos1 is missing, spins it in place. The mode is
 * chosen once in start. While enabled it listens for RevivePlayer, which sends a moving shuttle to
 * pos2 and leaves a spinning one alone.
 */
#include "game/mechanisms/shuttle.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace game {

void Shuttle::onEnable() { EventBus::instance().registerListener(EventId::RevivePlayer, this, &Shuttle::playerRevived); }

void Shuttle::onDisable() { EventBus::instance().removeListener(EventId::RevivePlayer, this, &Shuttle::playerRevived); }

void Shuttle::start() {
    if (!pos1) {
        if (pos2) engine::log::warn("aroundMe on '{}': pos2 without pos1, it spins in place", gameObject().name());
        m_spins = true;
        return;
    }
    prepareMarkers("aroundMe");
}

void Shuttle::update() {
    if (m_spins) {
        // z is added per frame, not per second: a z of 2 at 60 frames a second turns it by 120
        // each second.
        transform().setLocalRotation(transform().localRotation() + static_cast<float>(z));
        return;
    }
    advance(speed * engine().time().deltaTime());
}

void Shuttle::playerRevived(engine::Component* /*sender*/, const EventParameter& /*parameter*/) {
    if (m_spins) return;
    if (engine::GameObject* back = pos2.get()) transform().setPosition(back->transform().position());
}

}  // namespace game
