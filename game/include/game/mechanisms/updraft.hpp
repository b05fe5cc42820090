#pragma once
// A zone of rising air: every body in it moves straight up at 3 units per second, with no
// sideways motion, from the step it enters and on every physics step while it stays.
#include "engine/core/component.hpp"

namespace game {

class Updraft final : public engine::Component {
public:
    static constexpr float kLiftSpeed = 3.0f;

    void onTriggerEnter(engine::Collider2D& other) override;
    void onTriggerStay(engine::Collider2D& other) override;

private:
    static void lift(engine::Collider2D& other);
};

}  // namespace game
