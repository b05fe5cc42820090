/*
 * Registers the engine's own components with one registry by calling each subsystem's function in
 * turn: physics, render, animation, audio and finally UI, all on the registry passed in.
 */
#include "engine/engine_components.hpp"

#include "engine/anim/anim_registration.hpp"
#include "engine/audio/audio_components.hpp"
#include "engine/physics/register_physics.hpp"
#include "engine/render/render_components.hpp"
#include "engine/ui/ui_registration.hpp"

namespace engine {

void registerEngineComponents(ComponentRegistry& registry) {
    registerPhysicsComponents(registry);
    registerRenderComponents(registry);
    registerAnimationComponents(registry);
    registerAudioComponents(registry);
    registerUiComponents(registry);
}

}  // namespace engine
