#pragma once
// A button: `onPress` when a pointer goes down on it, `onRelease` when that pointer comes up
// (wherever it is), `onClick` when it comes up over the button without having become a drag,
// or when the focused button is submitted. Nothing fires while it is not interactable.
#include "engine/ui/selectable.hpp"
#include "engine/ui/ui_event.hpp"

namespace engine {

class Button : public Selectable {
public:
    UiEvent<> onClick;
    UiEvent<> onPress;
    UiEvent<> onRelease;

    Button() = default;
    /// Copies the settings and bindings, not presses in progress.
    Button(const Button& other) : Selectable(other), onClick(other.onClick), onPress(other.onPress), onRelease(other.onRelease) {}

    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;
    void onPointerClick(const PointerEvent& event) override;
    void onSubmit() override;
    void onDisable() override;

private:
    int m_heldPresses = 0;  // presses that reported onPress and await their onRelease
};

}  // namespace engine
