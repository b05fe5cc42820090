#include "engine/ui/button.hpp"

namespace engine {

void Button::onPointerDown(const PointerEvent& event) {
    if (!isInteractable()) return;
    Selectable::onPointerDown(event);
    ++m_heldPresses;
    onPress.invoke();
}

void Button::onPointerUp(const PointerEvent& event) {
    Selectable::onPointerUp(event);
    if (m_heldPresses == 0) return;
    --m_heldPresses;
    onRelease.invoke();
}

void Button::onPointerClick(const PointerEvent&) {
    if (isInteractable()) onClick.invoke();
}

void Button::onSubmit() {
    if (isInteractable()) onClick.invoke();
}

void Button::onDisable() {
    // Presses still held end with the button, so a hold never stays on.
    int held = m_heldPresses;
    m_heldPresses = 0;
    Selectable::onDisable();
    for (int i = 0; i < held; ++i) onRelease.invoke();
}

}  // namespace engine
