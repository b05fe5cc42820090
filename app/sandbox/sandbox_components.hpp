#pragma once
// Small demo components for the sandbox scenes: living documentation of the engine, and the
// scenes the headless runner's own tests use.
#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/routine.hpp"

namespace app::sandbox {

/// Walks randomly (from the seeded generator), nudged by the joystick's horizontal axis, and
/// reports its position now and then.
class Wanderer : public engine::Component {
public:
    float stepSize = 0.1f;
    int reportEvery = 60;

    void update() override;
};

/// Switches a child on and off every `interval` seconds of game time, in a routine.
class Blinker : public engine::Component {
public:
    float interval = 0.5f;
    engine::Ref<engine::GameObject> light;

    void start() override;
    void report();

private:
    engine::Routine blink();
    int m_blinks = 0;
};

/// Dresses the physics demo: gives every collider without a picture a sprite of its shape
/// (crates, orbs, stone, planks), and points the camera at the newest falling body.
class PhysicsDemoDresser : public engine::Component {
public:
    void update() override;
};

/// The physics demo with a camera that follows the falling boxes.
void buildDressedPhysicsDemo(engine::Scene& scene);

void registerSandboxComponents(engine::ComponentRegistry& registry);

}  // namespace app::sandbox
