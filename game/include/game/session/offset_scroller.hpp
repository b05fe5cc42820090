#pragma once
// Scrolls a texture sideways for ever (water, clouds, backgrounds): the offset's x is the
// time since start times `scrollSpeed`, wrapped into 0..1, and its y stays as it was. The
// image is shared, so every sprite drawing the same image scrolls with it. Disabling puts
// the original offset back.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

#include <string>

namespace engine {
class SpriteRenderer;
}

namespace game {

class OffsetScroller final : public engine::Component {
public:
    /// Texture widths per second.
    float scrollSpeed = 0.0f;
    /// The offset found before the first frame.
    engine::Vec2 savedOffset{};
    /// The sprite whose image scrolls; the one on this object when unset.
    engine::Ref<engine::SpriteRenderer> _renderer;

    void start() override;
    void update() override;
    void onDisable() override;

private:
    void apply(engine::Vec2 offset);

    std::string m_image;
    bool m_started = false;
};

}  // namespace game
