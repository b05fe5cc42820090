#pragma once
// Draws a sprite image (assets/sprites/<name>.png) at its object's transform. Negative object
// scale mirrors the sprite like flipX/flipY do.
#include "engine/core/math.hpp"
#include "engine/render/renderer.hpp"

#include <string>
#include <string_view>

namespace engine {

class SpriteRenderer : public Renderer {
public:
    /// Size in world units; zero (either axis) takes the image's size / pixelsPerUnit.
    Vec2 size{0.0f, 0.0f};
    float pixelsPerUnit = 100.0f;
    /// The point of the sprite that sits at the object's position, 0..1 from the bottom left.
    Vec2 pivot{0.5f, 0.5f};
    bool flipX = false;
    bool flipY = false;
    /// Shift of the image inside the sprite in texture units (0..1 is one whole image); the
    /// image wraps around, so animating it scrolls a seamless texture.
    Vec2 textureOffset{0.0f, 0.0f};

    const std::string& sprite() const { return m_sprite; }
    /// Changes the image by name; an empty name draws nothing.
    void setSprite(std::string_view name) { m_sprite = name; }
    /// Tint multiplied with the image, alpha included.
    Color color() const { return m_color; }
    void setColor(Color color) { m_color = color; }

    /// Size of the drawn sprite in its object's local units (before the transform).
    Vec2 localSize() const;

    void draw(render_detail::WorldPass& pass) const override;

    static void registerType(ComponentRegistry& registry);

private:
    std::string m_sprite;
    Color m_color{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace engine
