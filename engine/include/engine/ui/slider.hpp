#pragma once
// A horizontal slider from `minValue` (left) to `maxValue` (right). A press jumps the value
// to the pointer and a drag follows it, measured across the handle's parent rectangle (the
// slide area), or the slider's own one without a handle. `fillRect` stretches from the
// left to the value and `handleRect` sits at it. With `wholeNumbers` values are rounded.
// While focused, left and right step the value (by 1 for whole numbers, else a tenth).
// `onValueChanged` fires with the new value when it changes through the pointer, the keys
// or setValue, never through setValueWithoutNotify.
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/ui_event.hpp"

namespace engine {

class Slider : public Selectable, public DragHandler {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    /// The value; set it with setValue so the change is reported.
    float value = 0.0f;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UiEvent<float> onValueChanged;

    void setValue(float newValue);
    void setValueWithoutNotify(float newValue);
    /// 0 at minValue, 1 at maxValue.
    float normalizedValue() const;
    void setNormalizedValue(float normalized);

    void onPointerDown(const PointerEvent& event) override;
    bool useDragThreshold() const override { return false; }
    void onDrag(const PointerEvent& event) override;
    bool onMove(Vec2 direction) override;
    void refreshVisuals() override;

private:
    float clampValue(float raw) const;
    void set(float newValue, bool notify);
    void setFromPointer(Vec2 screen);
};

}  // namespace engine
