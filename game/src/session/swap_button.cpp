#include "game/session/swap_button.hpp"

#include "engine/core/log.hpp"

namespace game {

void SwapButton::update() {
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
