#pragma once
// Where a UI object sits: its rectangle in its own frame (canvas units, origin bottom left,
// y up) and the map from that frame to screen pixels (a scale and an offset per axis, from
// the canvas scale and the local scales of the object and its ancestors).
#include "engine/core/math.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

struct UiPlacement {
    Rect rect;
    Vec2 scale{1.0f, 1.0f};
    Vec2 offset{0.0f, 0.0f};

    Vec2 toScreen(Vec2 local) const { return {local.x * scale.x + offset.x, local.y * scale.y + offset.y}; }
    Vec2 toLocal(Vec2 screen) const {
        return {scale.x != 0.0f ? (screen.x - offset.x) / scale.x : 0.0f,
                scale.y != 0.0f ? (screen.y - offset.y) / scale.y : 0.0f};
    }
    /// The rectangle in screen pixels; a mirrored axis still gives a positive size.
    Rect screenRect() const {
        Vec2 a = toScreen({rect.x, rect.y});
        Vec2 b = toScreen({rect.x + rect.width, rect.y + rect.height});
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
};

/// The overlap of two rectangles (zero size when they do not overlap).
inline Rect intersectRects(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x);
    float y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width);
    float y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace engine
