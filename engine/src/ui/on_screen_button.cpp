/*
 * Counts the pointers holding the button and reports 1 on the first press and 0 on the last
 * release, so a second finger neither repeats nor ends the press; disabling while held reports the
 * release at once.
 */
#include "engine/ui/on_screen_button.hpp"

#include "engine/core/engine.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {

void OnScreenButton::onPointerDown(const PointerEvent&) {
    if (m_held++ == 0) {
        if (UiSystem* system = engine().system<UiSystem>()) system->reportOnScreen(control, 1.0f);
    }
}

void OnScreenButton::onPointerUp(const PointerEvent&) {
    if (m_held == 0) return;
    if (--m_held == 0) {
        if (UiSystem* system = engine().system<UiSystem>()) system->reportOnScreen(control, 0.0f);
    }
}

void OnScreenButton::onDisable() {
    if (m_held == 0) return;
    m_held = 0;
    if (UiSystem* system = engine().system<UiSystem>()) system->reportOnScreen(control, 0.0f);
}

}  // namespace engine
