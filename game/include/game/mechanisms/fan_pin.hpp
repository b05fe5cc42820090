#pragma once
// Holds an object at the world position it had when created, every frame, so a turning fan
// never drifts.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace game {

class FanPin final : public engine::Component {
public:
    /// Where the object is held (taken on creation).
    engine::Vec3 temp{};

    void awake() override;
    void update() override;
};

}  // namespace game
