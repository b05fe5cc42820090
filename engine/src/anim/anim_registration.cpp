/*
 * Registers Animator and ClipPlayer with a component registry under fixed names, exposing their
 * settings as named fields and leaving run-time playback state out of the list.
 */
#include "engine/anim/anim_registration.hpp"

#include "engine/anim/animator.hpp"
#include "engine/anim/clip_player.hpp"
#include "engine/core/field_codec.hpp"

namespace engine {

void registerAnimationComponents(ComponentRegistry& registry) {
    registry.add<Animator>("Animator")
        .field("controller", &Animator::controller)
        .field("speed", &Animator::speed)
        .field("updateMode", &Animator::updateMode);
    registry.add<ClipPlayer>("ClipPlayer").field("clips", &ClipPlayer::clips);
}

}  // namespace engine
