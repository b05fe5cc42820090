#include "game/mechanisms/melting_snow.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace game {

void MeltingSnow::start() {
    melting = false;
    if (engine::GameObject* pool = water.get()) m_waterSprite = pool->getComponentInChildren<engine::SpriteRenderer>(true);
    if (engine::SpriteRenderer* sprite = m_waterSprite.get()) {
        engine::Vec2 full = sprite->localSize();
        waterSize = full.x;
        sprite->size = {0.0f, full.y};
        // A zero width means "the image's own size" to the renderer: keep it hidden instead.
        sprite->setEnabled(false);
    } else {
        engine::log::warn("tanBang on '{}': no water picture to widen; the snow will melt at once", gameObject().name());
        waterSize = 0.0f;
    }
}

void MeltingSnow::update() {
    if (!melting) return;
    engine::GameObject* pool = water.get();
    if (pool) pool->setActive(true);
    float width = 0.0f;
    if (engine::SpriteRenderer* sprite = m_waterSprite.get()) {
        sprite->setEnabled(true);
        sprite->size.x += kGrowthPerFrame;
        width = sprite->size.x;
    }
    // Not clamped: the last step may pass the full width by up to one step.
    if (width < waterSize) return;
    melting = false;
    if (auto* collider = getComponent<engine::Collider2D>()) collider->setEnabled(false);
    // Water placed under its snow would go with it.
    if (pool && pool->transform().isChildOf(transform())) pool->transform().setParent(nullptr, true);
    gameObject().setActive(false);
}

}  // namespace game
