#pragma once
// A snowman that throws snowballs. Its animation's throw frame (the event "pNemTuyet") lets go
// of the ball it holds; it then stands still for 5 seconds, starts animating again and makes a
// new ball in its hand. A ball is made in the hand before the first frame, but that one is
// never thrown: the first throw releases nothing.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class Animator;
}

namespace game {

class Snowman final : public engine::Component {
public:
    static constexpr double kRefillSeconds = 5.0;

    /// The snowball template (an inactive object: the copies are activated).
    engine::Ref<engine::GameObject> snow;
    /// The hand, where balls are made.
    engine::Ref<engine::GameObject> hand;
    /// The ball held ready to throw; empty until the first refill.
    engine::Ref<engine::GameObject> heldBall;

    engine::Animator* animator() const { return m_animator.get(); }
    /// True while the snowman waits to make its next ball.
    bool refilling() const { return m_refilling; }

    /// The throw frame of the animation: releases the held ball, if any, then refills.
    void throwBall();

    void start() override;

private:
    engine::GameObject* makeBall();
    engine::Routine refill();

    engine::Ref<engine::Animator> m_animator;
    bool m_refilling = false;
};

}  // namespace game
