#include "game/session/swap_button.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"

namespace game {

void SwapButton::update() {
    // Tab on the keyboard and the north face button of a pad are the same button as the one
    // on the screen.
    const engine::Input& input = engine::Input::of(engine());
    bool tabHeld = input.key(engine::Key::Tab) || input.gamepadButton(engine::GamepadButton::North);
    if (tabHeld != m_tabHeld) {
        m_tabHeld = tabHeld;
        m_pressedDown = tabHeld;
    }
    if (m_pressedDown) {
        m_state = m_pressedLastFrame ? ButtonState::Held : ButtonState::PressedDown;
        engine::log::info("SwapButton: {}", m_state == ButtonState::Held ? "held" : "pressed down");
    } else {
        m_state = m_pressedLastFrame ? ButtonState::Released : ButtonState::None;
    }
}

void SwapButton::lateUpdate() {
    // "Last frame" is the state at the end of this frame, for the next one's test.
    m_pressedLastFrame = m_pressedDown;
}

}  // namespace game
