/*
 * Moves a content rectangle behind a viewport and keeps it from leaving a gap. Drags, wheel steps
 * and normalized positions all become changes to the content's anchoredPosition, followed by
 * clampContent, which corrects the position and tells listeners when it really changed. Rectangles
 * are compared in screen pixels, and shifts are divided by the parent's scale before they are
 * stored.
 */
#include "engine/ui/scroll_rect.hpp"

#include "engine/core/game_object.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

struct ScrollRect::Geometry {
    Rect view;      // screen pixels
    Rect content;   // screen pixels
    Vec2 scale;     // screen pixels per unit of the content's anchored position
};

bool ScrollRect::geometry(Geometry& out) const {
    RectTransform* moving = content.get();
    if (!moving) return false;
    const GameObject& viewObject = viewport ? viewport->gameObject() : gameObject();
    out.view = placementOf(viewObject).screenRect();
    out.content = moving->screenRect();
    const GameObject* parent = moving->gameObject().parent();
    out.scale = parent ? placementOf(*parent).scale : Vec2{1.0f, 1.0f};
    // Callers divide by this scale, so a zero on either axis counts as having no geometry.
    return out.scale.x != 0.0f && out.scale.y != 0.0f;
}

Vec2 ScrollRect::normalizedPosition() const {
    Geometry g;
    if (!geometry(g)) return {0.0f, 1.0f};
    float hiddenX = g.content.width - g.view.width;
    float hiddenY = g.content.height - g.view.height;
    // The share of the hidden width that lies left of the view: content 1000 wide in a view of 400
    // hides 600, and a left edge 150 before the view's gives 0.25. Half a pixel or less counts as
    // nothing to scroll.
    float x = hiddenX > 0.5f ? (g.view.x - g.content.x) / hiddenX : 0.0f;
    // Y grows upward, so 1 shows the top of the content and 0 the bottom; content that fits
    // reports 1.
    float y = hiddenY > 0.5f ? (g.view.y - g.content.y) / hiddenY : 1.0f;
    return {std::clamp(x, 0.0f, 1.0f), std::clamp(y, 0.0f, 1.0f)};
}

void ScrollRect::setNormalizedPosition(Vec2 position) {
    Geometry g;
    if (!geometry(g) || !std::isfinite(position.x) || !std::isfinite(position.y)) return;
    Vec2 target{std::clamp(position.x, 0.0f, 1.0f), std::clamp(position.y, 0.0f, 1.0f)};
    float hiddenX = std::max(0.0f, g.content.width - g.view.width);
    float hiddenY = std::max(0.0f, g.content.height - g.view.height);
    Vec2 shift{(g.view.x - target.x * hiddenX) - g.content.x, (g.view.y - target.y * hiddenY) - g.content.y};
    content->anchoredPosition += Vec2{shift.x / g.scale.x, shift.y / g.scale.y};
    // Content shorter than the view has just been aligned to its bottom edge; with vertical
    // scrolling on, the clamp moves it to the top.
    clampContent(true);
}

void ScrollRect::setVerticalNormalizedPosition(float y) {
    setNormalizedPosition({normalizedPosition().x, y});
}

void ScrollRect::setHorizontalNormalizedPosition(float x) {
    setNormalizedPosition({x, normalizedPosition().y});
}

// The delta is in the content's anchored units, not screen pixels, and an axis that is switched
// off ignores its part.
void ScrollRect::scrollBy(Vec2 delta) {
    if (!content || !std::isfinite(delta.x) || !std::isfinite(delta.y)) return;
    content->anchoredPosition += Vec2{horizontal ? delta.x : 0.0f, vertical ? delta.y : 0.0f};
    clampContent(true);
}

void ScrollRect::clampContent(bool notify) {
    Geometry g;
    if (!geometry(g)) return;
    Vec2 shift;
    if (horizontal) {
        float hidden = g.content.width - g.view.width;
        // Content wider than the view may start anywhere from view.x - hidden to view.x: with the
        // view at 100 and 600 hidden, from -500 to 100. Narrower content sticks to the left edge.
        float want = hidden > 0.0f ? std::clamp(g.content.x, g.view.x - hidden, g.view.x) : g.view.x;
        shift.x = want - g.content.x;
    }
    if (vertical) {
        float hidden = g.content.height - g.view.height;
        float top = g.view.y + g.view.height;
        float want = hidden > 0.0f ? std::clamp(g.content.y, g.view.y - hidden, g.view.y) : top - g.content.height;
        shift.y = want - g.content.y;
    }
    if (std::abs(shift.x) > 1e-4f || std::abs(shift.y) > 1e-4f) {
        content->anchoredPosition += Vec2{shift.x / g.scale.x, shift.y / g.scale.y};
    }
    if (!notify) return;
    Vec2 now = normalizedPosition();
    if (std::abs(now.x - m_lastReported.x) > 1e-5f || std::abs(now.y - m_lastReported.y) > 1e-5f) {
        // A negative x means no position was recorded yet, as normalizedPosition clamps to 0 and
        // above; the first one is stored silently.
        bool first = m_lastReported.x < 0.0f;
        // Stored before the event, so a listener that scrolls again is compared with the new
        // position.
        m_lastReported = now;
        if (!first) onValueChanged.invoke(now);
    }
}

void ScrollRect::onBeginDrag(const PointerEvent&) {}

void ScrollRect::onDrag(const PointerEvent& event) {
    Geometry g;
    if (!geometry(g)) return;
    scrollBy({event.delta.x / g.scale.x, event.delta.y / g.scale.y});
}

void ScrollRect::onScroll(const PointerEvent& event) {
    Vec2 wheel = event.scrollDelta;
    // A scroller that is only horizontal lets a plain vertical wheel move it sideways.
    if (!vertical && horizontal && wheel.x == 0.0f) wheel = {wheel.y, 0.0f};
    // Rolling away from the user shows what is above: the content moves down.
    scrollBy({-wheel.x * scrollSensitivity, -wheel.y * scrollSensitivity});
}

// Records the starting position without an event, so that later clamps notify only about changes
// from it.
void ScrollRect::start() {
    clampContent(false);
    m_lastReported = normalizedPosition();
}

void ScrollRect::lateUpdate() {
    // Clamping again here catches content or view sizes changed without going through scrollBy.
    clampContent(true);
}

}  // namespace engine
