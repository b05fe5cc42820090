#pragma once
// The on-screen swap button's hold states. A press reads PressedDown for its first frame and
// Held from the second on; a release reads Released for one frame and then None. Losing the
// window's focus counts as a release, so a finger or key never stays down.
#include "engine/core/component.hpp"

namespace game {

enum class ButtonState { None = 0, PressedDown = 1, Released = 2, Held = 3 };

class SwapButton : public engine::Component {
public:
    /// The press and release events of the button (and of the swap key).
    void press() { m_pressedDown = true; }
    void release() { m_pressedDown = false; }
    /// The application was paused (focus lost).
    void applicationPaused() { m_pressedDown = false; }

    bool pressedDown() const { return m_pressedDown; }
    ButtonState currentState() const { return m_state; }

    void update() override;
    void lateUpdate() override;

private:
    bool m_pressedDown = false;
    bool m_pressedLastFrame = false;
    bool m_tabHeld = false;
    ButtonState m_state = ButtonState::None;
};

}  // namespace game
