#pragma once
// Sandbox scene: boxes dropping onto static ground, a static ledge and a kinematic platform
// that slides back and forth, about ten seconds of motion. No camera.
namespace engine {

class Scene;

void buildPhysicsDemo(Scene& scene);

}  // namespace engine
