/*
 * Derives a graphic's screen rectangle from its placement chain, and its drawn colour by
 * multiplying base colour, state tint and alpha.
 */
#include "engine/ui/graphic.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine {

Rect Graphic::screenRect() const {
    return placementOf(gameObject()).screenRect();
}

Color Graphic::drawColor(float alpha) const {
    return {color.r * m_stateTint.r, color.g * m_stateTint.g, color.b * m_stateTint.b,
            color.a * m_stateTint.a * alpha};
}

}  // namespace engine
