#pragma once
// A drag area that steers like a stick: a press anywhere in it sets the origin, dragging
// sideways reports (pointer x - origin x) / movementRange, -1 ... 1, as the horizontal control
// (and the vertical one when `verticalControl` is named). The optional knob follows the
// finger. Release, disabling or losing the pointer reports 0. Values go to the UI system's
// on-screen output, which the app connects to the virtual joystick.
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/rect_transform.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

class OnScreenStick : public Component, public PointerPressHandler, public DragHandler {
public:
    /// Canvas units of pointer travel for a full push.
    float movementRange = 90.0f;
    std::string horizontalControl = "Horizontal";
    /// Empty: vertical movement is not reported.
    std::string verticalControl;
    Ref<RectTransform> knob;

    OnScreenStick() = default;
    /// Copies the settings, not a finger in progress.
    OnScreenStick(const OnScreenStick& other)
        : Component(other),
          PointerPressHandler(other),
          DragHandler(other),
          movementRange(other.movementRange),
          horizontalControl(other.horizontalControl),
          verticalControl(other.verticalControl),
          knob(other.knob) {}

    Vec2 value() const { return m_value; }
    bool isHeld() const { return m_pointer.has_value(); }

    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;
    bool useDragThreshold() const override { return false; }
    void onDrag(const PointerEvent& event) override;
    void onDisable() override;

private:
    void report(Vec2 value);
    std::optional<std::int64_t> m_pointer;
    Vec2 m_origin;
    Vec2 m_knobHome;
    Vec2 m_value;
};

}  // namespace engine
