#pragma once
// Scrolls the texture offset of the sprite on the same object at a steady speed (conveyor
// belts, flowing water, shimmering rays). Game code may also set the offset directly.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace engine {

class TextureScroller : public Component {
public:
    /// Texture units per second (1 = one whole image per second).
    Vec2 speed{0.0f, 0.0f};
    /// Keeps scrolling while the game is paused by time scale 0.
    bool unscaledTime = false;

    void update() override;

    static void registerType(ComponentRegistry& registry);
};

}  // namespace engine
