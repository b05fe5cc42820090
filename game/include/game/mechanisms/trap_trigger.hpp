#pragma once
// The trigger zone of a falling trap. When either character enters it the drop begins and
// never stops: the falling object (`enemyFall1`) sinks at a constant 2 units per second, with
// no gravity, until its hit sensor removes the trap or the object is gone.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace game {

class TrapTrigger final : public engine::Component {
public:
    static constexpr float kFallSpeed = 2.0f;

    /// The drop has begun.
    bool fall = false;
    /// The object that drops.
    engine::Ref<engine::GameObject> enemyFall1;

    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider2D& other) override;
};

}  // namespace game
