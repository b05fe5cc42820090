/*
 * Moves an object back and forth between two markers. prepareMarkers chooses pos1 as the first
 * goal, and advance then steps towards pos, swapping it on each arrival and calling the matching
 * arrival method.
 */
#include "game/mechanisms/marker_shuttle.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/core/mathf.hpp"

namespace game {

bool MarkerShuttle::prepareMarkers(std::string_view typeName) {
    for (engine::GameObject* marker : {pos1.get(), pos2.get()}) {
        // Markers are detached so that they do not travel with a moving parent.
        if (marker && marker->transform().parent()) marker->transform().setParent(nullptr, true);
    }
    if (!pos1) {
        engine::log::warn("{} on '{}': no pos1 marker, it stays where it is", typeName, gameObject().name());
        // With no goal, advance does nothing.
        pos = nullptr;
        return false;
    }
    if (!pos2) engine::log::warn("{} on '{}': no pos2 marker, it stops at pos1", typeName, gameObject().name());
    pos = pos1;
    return true;
}

void MarkerShuttle::advance(float distance) {
    engine::GameObject* target = pos.get();
    if (!target) return;
    engine::Transform& self = transform();
    self.setPosition(engine::mathf::moveTowards(self.position(), target->transform().position(), distance));
    // Both checks run in the same frame, so markers on one spot turn the mover twice.
    engine::GameObject* first = pos1.get();
    engine::GameObject* second = pos2.get();
    // Turning round needs both markers; with pos1 alone the mover stops there and no arrival is
    // reported.
    if (first && second && engine::samePosition(self.position(), first->transform().position())) {
        pos = second;
        arrivedAtFirst();
    }
    if (first && second && engine::samePosition(self.position(), second->transform().position())) {
        pos = first;
        arrivedAtSecond();
    }
}

}  // namespace game
