/*
 * Scrolls a sprite's texture sideways with time, in step with the other renderers that show the
 * same sprite. start() must find a renderer first; until then update() and onDisable() do nothing.
 */
#include "game/session/offset_scroller.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/render/sprite_renderer.hpp"

#include <cmath>

namespace game {

void OffsetScroller::start() {
    if (!_renderer) _renderer = getComponent<engine::SpriteRenderer>();
    engine::SpriteRenderer* sprite = _renderer.get();
    if (!sprite) {
        engine::log::warn("OffsetScroller on '{}': no sprite to scroll", gameObject().name());
        return;
    }
    m_image = sprite->sprite();
    // Kept so that onDisable() can put the offset back.
    savedOffset = sprite->textureOffset;
    m_started = true;
}

void OffsetScroller::update() {
    if (!m_started) return;
    const double travelled = engine().time().time() * static_cast<double>(scrollSpeed);
    // Keeps the fraction only: 12.5 s at speed 0.3 travels 3.75 and gives 0.75. floor() keeps
    // negative speeds in range too, so -0.25 becomes 0.75.
    const float x = static_cast<float>(travelled - std::floor(travelled));
    apply({x, savedOffset.y});
}

void OffsetScroller::onDisable() {
    if (m_started) apply(savedOffset);
}

void OffsetScroller::apply(engine::Vec2 offset) {
    if (engine::SpriteRenderer* own = _renderer.get()) own->textureOffset = offset;
    if (m_image.empty()) return;
    for (engine::SpriteRenderer* other : engine().findObjectsOfType<engine::SpriteRenderer>()) {
        if (other->sprite() == m_image) other->textureOffset = offset;
    }
}

}  // namespace game
