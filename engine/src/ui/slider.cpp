/*
 * Keeps a number within a range and shows it through the anchors of a fill and a handle. Pointer
 * positions and normalized values go through setValue, and directional moves do too, so clamping,
 * redrawing and the change event happen in one place, set. Presses and drags map the pointer's x
 * across the slide area.
 */
#include "engine/ui/slider.hpp"

#include "engine/core/game_object.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

float Slider::clampValue(float raw) const {
    float low = std::min(minValue, maxValue);
    float high = std::max(minValue, maxValue);
    // NaN and infinities fall back to the lower bound, since std::clamp would let NaN through.
    if (!std::isfinite(raw)) raw = low;
    float clamped = std::clamp(raw, low, high);
    if (wholeNumbers) clamped = std::clamp(std::round(clamped), std::ceil(low), std::floor(high));
    return clamped;
}

// A reversed range works too: with minValue 10, maxValue 0 and value 2.5 the result is -7.5 / -10
// = 0.75. An empty range gives 0 instead of dividing by zero.
float Slider::normalizedValue() const {
    float range = maxValue - minValue;
    if (std::abs(range) < 1e-12f || !std::isfinite(range)) return 0.0f;
    return std::clamp((clampValue(value) - minValue) / range, 0.0f, 1.0f);
}

void Slider::set(float newValue, bool notify) {
    float clamped = clampValue(newValue);
    bool changed = clamped != value;
    value = clamped;
    // Visuals are updated before the event, so listeners see the new value and handle position.
    refreshVisuals();
    if (changed && notify) onValueChanged.invoke(clamped);
}

void Slider::setValue(float newValue) {
    set(newValue, true);
}

void Slider::setValueWithoutNotify(float newValue) {
    set(newValue, false);
}

void Slider::setNormalizedValue(float normalized) {
    if (!std::isfinite(normalized)) return;
    setValue(minValue + (maxValue - minValue) * std::clamp(normalized, 0.0f, 1.0f));
}

void Slider::setFromPointer(Vec2 screen) {
    // Across the slide area: the handle's parent, else the slider itself.
    const GameObject* area = &gameObject();
    // The handle's parent stays still while the handle moves, which gives the drag a steady
    // reference.
    if (RectTransform* handle = handleRect.get()) {
        if (GameObject* parent = handle->gameObject().parent()) area = parent;
    }
    Rect rect = placementOf(*area).screenRect();
    if (rect.width <= 0.0f) return;
    setNormalizedValue((screen.x - rect.x) / rect.width);
}

void Slider::onPointerDown(const PointerEvent& event) {
    if (!isInteractable()) return;
    Selectable::onPointerDown(event);
    setFromPointer(event.position);
}

void Slider::onDrag(const PointerEvent& event) {
    // Dragging works only after an accepted press, so a press refused while disabled cannot start
    // moving the value later.
    if (!isInteractable() || !isPointerDown()) return;
    setFromPointer(event.position);
}

// Mostly vertical and exactly diagonal moves return false and change nothing. Horizontal moves
// return true even when the slider is not interactable.
bool Slider::onMove(Vec2 direction) {
    if (std::abs(direction.x) <= std::abs(direction.y)) return false;
    // A tenth of the range per move: 0 to 50 steps by 5.
    float step = wholeNumbers ? 1.0f : (maxValue - minValue) * 0.1f;
    if (!isInteractable()) return true;
    setValue(clampValue(value) + (direction.x > 0.0f ? step : -step));
    return true;
}

void Slider::refreshVisuals() {
    Selectable::refreshVisuals();
    // Clamps again because value or the limits may have been changed without calling set.
    value = clampValue(value);
    float t = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        // The fill spans from the left edge to the value, and only the x anchors are touched, so
        // the vertical layout stays as it was set.
        fill->anchorMin.x = 0.0f;
        fill->anchorMax.x = t;
    }
    if (RectTransform* handle = handleRect.get()) {
        handle->anchorMin.x = t;
        handle->anchorMax.x = t;
    }
}

}  // namespace engine
