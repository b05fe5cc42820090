#pragma once
// The back-and-forth motion that walking enemies, spiders and shuttles share. Two marker
// points, `pos1` and `pos2`, are detached from their parent before the first frame so they
// stay put in the world while the mover travels; the mover heads for `pos1` first, moves
// straight at its target without passing it, and turns at each marker.
//
// A missing `pos1` leaves the mover where it is; a missing `pos2` lets it reach `pos1` and
// stop there. Either is a level mistake and is reported once, with the object's name.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

#include <string_view>

namespace game {

class MarkerShuttle : public engine::Component {
public:
    engine::Ref<engine::GameObject> pos1;
    engine::Ref<engine::GameObject> pos2;
    /// The marker currently headed for.
    engine::Ref<engine::GameObject> pos;

protected:
    /// Detaches the markers and aims at `pos1`; warns (naming `typeName`) about missing ones.
    /// False when there is no `pos1`, so nothing will move.
    bool prepareMarkers(std::string_view typeName);
    /// Moves up to `distance` towards the target, then turns at the markers it stands on.
    void advance(float distance);

    virtual void arrivedAtFirst() {}
    virtual void arrivedAtSecond() {}
};

}  // namespace game
