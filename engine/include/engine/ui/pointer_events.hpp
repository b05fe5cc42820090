#pragma once
// What the UI system tells widgets about pointers (the mouse and each finger). A widget
// implements the handler interfaces it needs; the system sends an event to the first
// enabled component on the hit object or its ancestors that implements the interface, so a
// press on a button's label reaches the button and a drag on an item of a list reaches the
// list.
#include "engine/core/math.hpp"

#include <cstdint>

namespace engine {

/// The pointer id of the mouse; fingers use their device ids.
inline constexpr std::int64_t kMousePointerId = -1;

struct PointerEvent {
    std::int64_t pointerId = kMousePointerId;
    /// Screen pixels, origin bottom left, y up.
    Vec2 position;
    /// Movement since the previous event of this pointer.
    Vec2 delta;
    Vec2 pressPosition;
    /// Wheel movement (scroll events only); y positive away from the user.
    Vec2 scrollDelta;
    bool dragging = false;
};

/// Press, release and click. A release always goes to the handler that got the press; a
/// click follows when the release happens over the same handler and no drag took over.
class PointerPressHandler {
public:
    virtual ~PointerPressHandler() = default;
    virtual void onPointerDown(const PointerEvent& /*event*/) {}
    virtual void onPointerUp(const PointerEvent& /*event*/) {}
    virtual void onPointerClick(const PointerEvent& /*event*/) {}
};

/// Enter and exit of the mouse, sent to every handler on the hovered object and its
/// ancestors as the hovered object changes.
class PointerHoverHandler {
public:
    virtual ~PointerHoverHandler() = default;
    virtual void onPointerEnter(const PointerEvent& /*event*/) {}
    virtual void onPointerExit(const PointerEvent& /*event*/) {}
};

/// Drags. With the threshold a drag begins once the pointer has moved that far from where
/// it was pressed, and cancels the press (no click); without it, it begins at the press.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual bool useDragThreshold() const { return true; }
    virtual void onBeginDrag(const PointerEvent& /*event*/) {}
    virtual void onDrag(const PointerEvent& /*event*/) {}
    virtual void onEndDrag(const PointerEvent& /*event*/) {}
};

/// The mouse wheel over the handler.
class ScrollHandler {
public:
    virtual ~ScrollHandler() = default;
    virtual void onScroll(const PointerEvent& event) = 0;
};

}  // namespace engine
