/*
 * Turns one finger's drag into two axis values from -1 to 1, reports them to the UI system and
 * moves the knob to match. The press stores the pointer id, the origin and the knob's home, which
 * later drags measure from. Release and disable both put the knob back and report zero, and other
 * pointers are ignored meanwhile.
 */
#include "engine/ui/on_screen_stick.hpp"

#include "engine/core/engine.hpp"
#include "engine/ui/ui_system.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

void OnScreenStick::report(Vec2 newValue) {
    m_value = newValue;
    UiSystem* system = engine().system<UiSystem>();
    if (!system) return;
    if (!horizontalControl.empty()) system->reportOnScreen(horizontalControl, newValue.x);
    if (!verticalControl.empty()) system->reportOnScreen(verticalControl, newValue.y);
}

void OnScreenStick::onPointerDown(const PointerEvent& event) {
    if (m_pointer) return;  // one finger steers at a time
    m_pointer = event.pointerId;
    m_origin = event.position;
    if (RectTransform* shown = knob.get()) m_knobHome = shown->anchoredPosition;
    report({});
}

void OnScreenStick::onDrag(const PointerEvent& event) {
    if (!m_pointer || *m_pointer != event.pointerId) return;
    float scale = placementOf(gameObject()).scale.x;
    // Screen pixels for a full push, with fallbacks that avoid dividing by zero: a movementRange
    // of 50 at scale 2 gives 100, so a 25-pixel drag reports 0.25.
    float range = std::max(1.0f, movementRange) * (scale != 0.0f ? std::abs(scale) : 1.0f);
    Vec2 offset = event.position - m_origin;
    Vec2 push{std::clamp(offset.x / range, -1.0f, 1.0f), std::clamp(offset.y / range, -1.0f, 1.0f)};
    if (verticalControl.empty()) push.y = 0.0f;
    if (RectTransform* shown = knob.get()) {
        // The knob's position is in its own layout units, so the unscaled movementRange applies
        // here.
        shown->anchoredPosition = m_knobHome + Vec2{push.x * movementRange, push.y * movementRange};
    }
    report(push);
}

void OnScreenStick::onPointerUp(const PointerEvent& event) {
    if (!m_pointer || *m_pointer != event.pointerId) return;
    m_pointer.reset();
    if (RectTransform* shown = knob.get()) shown->anchoredPosition = m_knobHome;
    report({});
}

void OnScreenStick::onDisable() {
    if (!m_pointer) return;
    m_pointer.reset();
    if (RectTransform* shown = knob.get()) shown->anchoredPosition = m_knobHome;
    report({});
}

}  // namespace engine
