/*
 * Makes ice vanish after a character touches it and return after a wait. Contact starts the
 * animation, vanishingEnded stops the animator and starts the timer, and comeBack clears the
 * parameter and lets the animator run again. m_vanished is true only between those last two steps.
 */
#include "game/mechanisms/vanishing_ice.hpp"

#include "game/core/tags.hpp"

#include "engine/anim/animator.hpp"
#include "engine/physics/collision2d.hpp"

namespace game {

void VanishingIce::start() {
    m_animator = getComponent<engine::Animator>();
}

void VanishingIce::onCollisionStay(const engine::Collision2D& collision) {
    engine::GameObject* other = collision.gameObject();
    if (!other || (other->tag() != tags::kFireCharacter && other->tag() != tags::kIceCharacter)) return;
    if (engine::Animator* animation = m_animator.get()) {
        animation->setEnabled(true);
        animation->setBool(kVanishingParameter, true);
    }
}

void VanishingIce::vanishingEnded() {
    if (engine::Animator* animation = m_animator.get()) animation->setEnabled(false);
    m_vanished = true;
    // A second end while waiting starts the wait again rather than bringing it back twice.
    stopRoutine(m_return);
    m_return = startRoutine(comeBack());
}

engine::Routine VanishingIce::comeBack() {
    co_await engine::waitSeconds(kReturnSeconds);
    m_vanished = false;
    if (engine::Animator* animation = m_animator.get()) {
        // Cleared before the animator is enabled again, so that it does not resume with the
        // vanishing parameter still set.
        animation->setBool(kVanishingParameter, false);
        animation->setEnabled(true);
    }
}

}  // namespace game
