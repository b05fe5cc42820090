#pragma once
// Registers the animation layer's component types (Animator, ClipPlayer) for scene files.
namespace engine {

class ComponentRegistry;

void registerAnimationComponents(ComponentRegistry& registry);

}  // namespace engine
