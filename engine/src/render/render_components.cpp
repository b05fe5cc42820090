/*
 * Registers the five render component types by calling each one's own registerType, which supplies
 * the name and fields; a new type needs its own call here.
 */
#include "engine/render/render_components.hpp"

#include "engine/render/camera.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/parallax_scroller.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/texture_scroller.hpp"

namespace engine {

void registerRenderComponents(ComponentRegistry& registry) {
    SpriteRenderer::registerType(registry);
    LineRenderer::registerType(registry);
    TextureScroller::registerType(registry);
    ParallaxScroller::registerType(registry);
    Camera::registerType(registry);
}

}  // namespace engine
