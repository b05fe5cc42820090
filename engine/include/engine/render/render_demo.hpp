#pragma once
// A small scene that shows the render layer: a sky, stone ground, a platform, crates (some
// rotated, one mirrored), glowing orbs on a scrolling light ray, and a camera.
namespace engine {

class Scene;

/// Builds the demo's objects into `scene` (the sprites come from assets/sprites).
void buildRenderDemo(Scene& scene);

}  // namespace engine
