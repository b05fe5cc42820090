#pragma once
// Drawing in screen space over the world (the UI layer, overlays, debug views). Coordinates
// are screen pixels of the logical target: origin at the bottom left, y up; rotations are
// degrees counter-clockwise. A Painter is handed to overlay callbacks and is only valid
// during the call.
#include "engine/core/math.hpp"

#include <string_view>

namespace engine {

namespace render_detail {
class Canvas;
}

enum class FillMethod { Horizontal, Vertical, Radial };

/// Where a fill starts: Horizontal uses Left/Right, Vertical Bottom/Top, Radial starts at
/// Top, Right, Bottom or Left of the centre.
enum class FillOrigin { Left, Right, Bottom, Top };

struct SpriteQuad {
    Rect rect;                      ///< where the sprite goes before rotation
    float rotation = 0.0f;          ///< degrees counter-clockwise about the pivot
    Vec2 pivot{0.5f, 0.5f};         ///< rotation centre, 0..1 inside rect from the bottom left
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    bool flipX = false;
    bool flipY = false;
};

class Painter {
public:
    explicit Painter(render_detail::Canvas& canvas) : m_canvas(&canvas) {}

    /// Screen size in pixels.
    Vec2 screenSize() const;
    /// Size in pixels of a sprite image (a missing one reports the placeholder's size).
    Vec2 spriteSize(std::string_view sprite) const;

    void drawSprite(std::string_view sprite, const SpriteQuad& quad);
    void fillRect(Rect rect, Color color);
    /// A line `width` pixels wide with square ends.
    void drawLine(Vec2 from, Vec2 to, float width, Color color);
    /// Draws the part `amount` (0..1) of a sprite: a horizontal or vertical wipe, or a pie
    /// sweep (clockwise when `clockwise`) for Radial.
    void fillSprite(std::string_view sprite, Rect rect, FillMethod method, FillOrigin origin, float amount,
                    bool clockwise = true, Color color = {});
    /// Limits drawing to `rect` (screen pixels, widened to whole pixels) until clearClip().
    /// Each overlay starts unclipped. An empty rectangle clips nothing: callers skip what it
    /// would hide.
    void setClip(Rect rect);
    void clearClip();

private:
    render_detail::Canvas* m_canvas;
};

}  // namespace engine
