#pragma once
// A scroll view: `content` (usually larger) moves inside `viewport` (the object's own
// rectangle when not set; give it a RectMask to clip) by mouse or finger drags and by the
// wheel, horizontally and/or vertically, always clamped so the content covers the viewport
// (no elastic overshoot). Content smaller than the viewport rests at its top and left.
// `normalizedPosition` is 0..1 on each axis: x 0 shows the left end, y 1 shows the top.
//
// A press on an item inside stays a press (the item's button clicks on release) until the
// pointer moves past the drag threshold; then the view drags and the item's click is
// cancelled.
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_event.hpp"

namespace engine {

class ScrollRect : public Component, public DragHandler, public ScrollHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    /// Canvas units moved per wheel notch.
    float scrollSensitivity = 40.0f;
    UiEvent<Vec2> onValueChanged;

    Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 position);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setVerticalNormalizedPosition(float y);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void setHorizontalNormalizedPosition(float x);
    /// Moves the content by `delta` canvas units (clamped).
    void scrollBy(Vec2 delta);

    void onBeginDrag(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;
    void onScroll(const PointerEvent& event) override;
    void start() override;
    void lateUpdate() override;

private:
    struct Geometry;
    bool geometry(Geometry& out) const;
    /// Keeps the content inside the limits; reports a change of position.
    void clampContent(bool notify);
    Vec2 m_lastReported{-1.0f, -1.0f};
};

}  // namespace engine
