/*
 * Works out a sprite's size in world units, hands its drawing to the world pass and registers its
 * fields by name.
 */
#include "engine/render/sprite_renderer.hpp"

#include "render/world_pass.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/render/render_system.hpp"

namespace engine {

Vec2 SpriteRenderer::localSize() const {
    // An explicit size counts only if both parts are non-zero; (3, 0) is ignored as a whole and
    // the image's own size is used.
    if (size.x != 0.0f && size.y != 0.0f) return size;
    RenderSystem* system = gameObject().engine().system<RenderSystem>();
    if (!system || m_sprite.empty()) return {};
    float perUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    // A 200x50 image at 100 pixels per unit is 2 by 0.5 units. A pixelsPerUnit of zero or less was
    // replaced by 100 above, which also rules out a division by zero.
    return system->spriteSize(m_sprite) / perUnit;
}

void SpriteRenderer::draw(render_detail::WorldPass& pass) const {
    pass.drawSprite(*this);
}

void SpriteRenderer::registerType(ComponentRegistry& registry) {
    // The last two fields are inherited, so their member pointers have the type of Renderer. The
    // casts turn them into pointers to SpriteRenderer members, like the others.
    registry.add<SpriteRenderer>("SpriteRenderer")
        .field("sprite", &SpriteRenderer::m_sprite)
        .field("color", &SpriteRenderer::m_color)
        .field("size", &SpriteRenderer::size)
        .field("pixelsPerUnit", &SpriteRenderer::pixelsPerUnit)
        .field("pivot", &SpriteRenderer::pivot)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY)
        .field("textureOffset", &SpriteRenderer::textureOffset)
        .field("sortingLayer", static_cast<std::string SpriteRenderer::*>(&Renderer::sortingLayer))
        .field("sortingOrder", static_cast<int SpriteRenderer::*>(&Renderer::sortingOrder));
}

}  // namespace engine
