#pragma once
// The hit sensor of a falling trap's body. Once the drop has begun, the first thing it
// touches removes the whole trap (`enemy`, the object with the trap's zone); coins do not
// stop it, and neither do the trap's own colliders, which it starts among. Before the drop,
// contacts do nothing.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace game {

class TrapBody final : public engine::Component {
public:
    /// The object carrying the trap's TrapTrigger; removing it removes the trap.
    engine::Ref<engine::GameObject> enemy;

    void start() override;
    void onTriggerEnter(engine::Collider2D& other) override;
};

}  // namespace game
