#pragma once
// An on-screen button held like a key: while any pointer holds it down, its control (the
// jump by default) reads 1; released, disabled or when the pointers are lost, 0.
#include "engine/ui/pointer_events.hpp"
#include "engine/core/component.hpp"

#include <string>

namespace engine {

class OnScreenButton : public Component, public PointerPressHandler {
public:
    std::string control = "Jump";

    OnScreenButton() = default;
    OnScreenButton(const OnScreenButton& other) : Component(other), PointerPressHandler(other), control(other.control) {}

    bool isHeld() const { return m_held > 0; }

    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;
    void onDisable() override;

private:
    int m_held = 0;
};

}  // namespace engine
