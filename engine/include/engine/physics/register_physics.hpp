#pragma once
// Registers the physics layer's component types (Rigidbody2D, the colliders and the
// platform effector) with their scene-file fields.
namespace engine {

class ComponentRegistry;

void registerPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
