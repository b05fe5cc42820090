#include "game/mechanisms/snowman.hpp"

#include "game/mechanisms/snowball.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/circle_collider2d.hpp"

namespace game {

void Snowman::start() {
    m_animator = getComponent<engine::Animator>();
    // This first ball is only held, never stored as the one to throw.
    makeBall();
}

engine::GameObject* Snowman::makeBall() {
    engine::GameObject* original = snow.get();
    if (!original) {
        engine::log::warn("nemTuyet on '{}': no snowball template", gameObject().name());
        return nullptr;
    }
    engine::Transform& at = hand ? hand->transform() : transform();
    engine::GameObject* ball = engine().instantiate(*original, at.position(), at.rotation(), &transform());
    if (ball) ball->setActive(true);
    return ball;
}

void Snowman::throwBall() {
    if (engine::GameObject* ball = heldBall.get()) {
        if (auto* flight = ball->getComponent<Snowball>()) flight->setEnabled(true);
        if (auto* collider = ball->getComponent<engine::CircleCollider2D>()) collider->setEnabled(true);
        ball->transform().setParent(nullptr, true);
        heldBall = nullptr;
    }
    // One refill at a time: the animator is stopped meanwhile, so a second throw can only be
    // a direct call, and it must not make a second ball.
    if (m_refilling) return;
    startRoutine(refill());
}

engine::Routine Snowman::refill() {
    m_refilling = true;
    if (engine::Animator* animation = m_animator.get()) animation->setEnabled(false);
    co_await engine::waitSeconds(kRefillSeconds);
    if (engine::Animator* animation = m_animator.get()) animation->setEnabled(true);
    heldBall = makeBall();
    m_refilling = false;
}

}  // namespace game
