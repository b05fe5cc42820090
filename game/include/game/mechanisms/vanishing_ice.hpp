#pragma once
// Ice that gives way: while a character stands on it, its animation plays the vanishing (bool
// "isBienMat"); at the end of that animation (the event "pBienMat") the animator stops in the
// vanished pose for 7 seconds, then the block comes back. What the vanished pose turns off
// (the block's collider and picture, usually a child object) is the animation's business.
// Standing on it never moves a character's revive position.
#include "game/characters/character_controller.hpp"

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class Animator;
}

namespace game {

class VanishingIce final : public engine::Component, public NoRevivePosition {
public:
    static constexpr double kReturnSeconds = 7.0;
    static constexpr const char* kVanishingParameter = "isBienMat";

    engine::Animator* animator() const { return m_animator.get(); }
    /// True from the end of the vanishing until the block starts coming back.
    bool vanished() const { return m_vanished; }

    /// The end of the vanishing animation: holds the vanished pose, then brings the block back.
    void vanishingEnded();

    void start() override;
    void onCollisionStay(const engine::Collision2D& collision) override;

private:
    engine::Routine comeBack();

    engine::Ref<engine::Animator> m_animator;
    engine::RoutineHandle m_return;
    bool m_vanished = false;
};

}  // namespace game
