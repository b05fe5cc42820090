#include "game/session/swap_button.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"

namespace game {

void SwapButton::update() {
    // The bound swap key (Tab unless the player chose another) or pad button is the same
    // button as the one on the screen.
    bool tabHeld = engine::Input::of(engine()).actionHeld(engine::InputAction::Swap);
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
