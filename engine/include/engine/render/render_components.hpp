#pragma once
#include "engine/core/registry.hpp"

namespace engine {

/// Registers the render layer's components: SpriteRenderer, LineRenderer, TextureScroller
/// and Camera.
void registerRenderComponents(ComponentRegistry& registry);

}  // namespace engine
