#pragma once
// Puts its object at one fixed world point every frame. The point belongs to a level's
// layout: the default is where the fan stands in the level it was made for, and a level
// places its own with `point`.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace game {

class FixedPin final : public engine::Component {
public:
    engine::Vec3 point{-0.96f, -2.73f, 0.0f};

    void update() override;
};

}  // namespace game
