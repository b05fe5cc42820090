/*
 * Collects raw device events into a per-frame picture of keys, mouse, touches, gamepads, text and
 * window changes. Setters record both the held state and the edge, a press or release seen this
 * frame, and drop reports that change nothing. beginFrame wipes the edges but keeps what is held,
 * so it must run before the new frame's events are fed in. Gamepads are stored one by one and also
 * merged into summaries by refreshPadSummary. Action queries look up the bound keys or buttons and
 * test them against this state.
 */
#include "engine/input/input.hpp"

#include "engine/core/log.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

Input::Input() {
    m_touches.reserve(kMaxTouches);
}

// Creates the system on first use, so callers can ask for it without caring whether it was added
// before.
Input& Input::of(Engine& engine) {
    if (Input* installed = engine.system<Input>()) return *installed;
    return engine.addSystem<Input>();
}

void Input::beginFrame() {
    m_keysPressed.reset();
    m_keysReleased.reset();
    m_mousePressed.reset();
    m_mouseReleased.reset();
    m_wheel = {};
    // A lifted touch stays in the list until here, so its final position and release can be read
    // for the rest of the frame in which it ended.
    std::erase_if(m_touches, [](const TouchPoint& t) { return !t.down; });
    for (TouchPoint& t : m_touches) t.pressedThisFrame = false;
    for (Gamepad& pad : m_gamepads) pad.pressed = pad.released = 0;
    m_padPressed = m_padReleased = 0;
    m_padDisconnected = false;
    m_text.clear();
    m_resized.reset();
    m_focusLost = m_focusGained = false;
}

void Input::setKey(Key key, bool down) {
    if (key == Key::Unknown || key == Key::Count) return;
    const std::size_t i = index(key);
    // Only a real change sets an edge, so a repeated down is not a second press. A key that goes
    // down and up within one frame ends up not held but with both edges set, and a quick tap is
    // not lost.
    if (m_keysHeld.test(i) == down) return;
    m_keysHeld.set(i, down);
    (down ? m_keysPressed : m_keysReleased).set(i);
}

void Input::setMousePosition(Vec2 pixels) {
    // A NaN or infinite position is ignored and the last good one stays.
    if (std::isfinite(pixels.x) && std::isfinite(pixels.y)) m_mousePosition = pixels;
}

void Input::setMouseButton(MouseButton button, bool down) {
    if (button == MouseButton::Count) return;
    const std::size_t i = index(button);
    if (m_mouseHeld.test(i) == down) return;
    m_mouseHeld.set(i, down);
    (down ? m_mousePressed : m_mouseReleased).set(i);
}

void Input::addMouseWheel(Vec2 delta) {
    if (std::isfinite(delta.x) && std::isfinite(delta.y)) m_wheel += delta;
}

const TouchPoint* Input::touch(std::int64_t id) const {
    for (const TouchPoint& t : m_touches) {
        if (t.id == id) return &t;
    }
    return nullptr;
}

void Input::touchDown(std::int64_t id, Vec2 pixels) {
    for (TouchPoint& t : m_touches) {
        if (t.id != id) continue;
        if (!t.down) {
            // Lifted and touched again within one frame: down again, both edges kept.
            t.down = true;
            t.pressedThisFrame = true;
        }
        t.position = pixels;
        return;
    }
    // Touches lifted earlier in this frame still take up a place until the next beginFrame. The
    // warning is logged once, however many extra fingers follow.
    if (m_touches.size() >= kMaxTouches) {
        if (!m_warnedTouchLimit) log::warn("Input: more than {} fingers; extra touches ignored", kMaxTouches);
        m_warnedTouchLimit = true;
        return;
    }
    m_touches.push_back({id, pixels, true, true, false});
}

void Input::touchMove(std::int64_t id, Vec2 pixels) {
    for (TouchPoint& t : m_touches) {
        // The down check keeps a late move from shifting the final position of a touch that has
        // already ended.
        if (t.id == id && t.down) t.position = pixels;
    }
}

void Input::touchUp(std::int64_t id, Vec2 pixels) {
    for (TouchPoint& t : m_touches) {
        if (t.id != id || !t.down) continue;
        t.position = pixels;
        t.down = false;
        t.releasedThisFrame = true;
    }
}

Gamepad* Input::findGamepad(int id) {
    for (Gamepad& pad : m_gamepads) {
        if (pad.id == id) return &pad;
    }
    return nullptr;
}

const Gamepad* Input::gamepad(int id) const {
    for (const Gamepad& pad : m_gamepads) {
        if (pad.id == id) return &pad;
    }
    return nullptr;
}

void Input::addGamepad(int id, std::string name) {
    // A second report of a known id only updates the name; held buttons and axes stay as they are.
    if (Gamepad* known = findGamepad(id)) {
        known->name = std::move(name);
        return;
    }
    Gamepad pad;
    pad.id = id;
    pad.name = std::move(name);
    m_gamepads.push_back(std::move(pad));
    log::info("Input: gamepad {} connected ({})", id, m_gamepads.back().name);
}

void Input::removeGamepad(int id) {
    auto it = std::find_if(m_gamepads.begin(), m_gamepads.end(), [id](const Gamepad& p) { return p.id == id; });
    if (it == m_gamepads.end()) return;
    // Its held buttons end now; keep that visible as a release for this frame.
    m_padReleased |= it->held | it->released;
    m_padPressed |= it->pressed;
    log::info("Input: gamepad {} disconnected", id);
    // The pad's edges had to be copied out before this, since refreshPadSummary can only gather
    // from pads still in the list.
    m_gamepads.erase(it);
    m_padDisconnected = true;
    refreshPadSummary();
}

void Input::setGamepadButton(int id, GamepadButton button, bool down) {
    Gamepad* pad = findGamepad(id);
    if (!pad || button == GamepadButton::Count) return;
    const std::uint32_t bit = buttonBit(button);
    // The comparison is with this pad's own bit, not the merged summary, so two pads can hold the
    // same button independently.
    if (((pad->held & bit) != 0) == down) return;
    if (down) {
        pad->held |= bit;
        pad->pressed |= bit;
    } else {
        pad->held &= ~bit;
        pad->released |= bit;
    }
    refreshPadSummary();
}

void Input::setGamepadAxis(int id, GamepadAxis axis, float value) {
    Gamepad* pad = findGamepad(id);
    if (!pad || axis == GamepadAxis::Count) return;
    const bool trigger = axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger;
    // std::clamp would let NaN through, because its comparisons with NaN are false; a NaN reading
    // is taken as centred instead.
    if (std::isnan(value)) value = 0.0f;
    pad->axes[static_cast<std::size_t>(axis)] = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
}

void Input::refreshPadSummary() {
    // Edges of pads removed this frame stay in the summaries until the next frame.
    m_padHeld = 0;
    for (const Gamepad& pad : m_gamepads) {
        m_padHeld |= pad.held;
        m_padPressed |= pad.pressed;
        m_padReleased |= pad.released;
    }
}

float Input::gamepadAxis(GamepadAxis axis) const {
    if (axis == GamepadAxis::Count) return 0.0f;
    float strongest = 0.0f;
    for (const Gamepad& pad : m_gamepads) {
        const float value = pad.axis(axis);
        // The value furthest from zero wins with its sign kept: 0.5 on one pad and -0.8 on another
        // give -0.8. On a tie the pad earlier in the list is used.
        if (std::fabs(value) > std::fabs(strongest)) strongest = value;
    }
    return strongest;
}

bool Input::actionHeld(InputAction action, InputDevice device) const {
    if (device == InputDevice::Keyboard) {
        return std::any_of(m_bindings.keys(action).begin(), m_bindings.keys(action).end(), [this](Key k) { return key(k); });
    }
    const std::vector<GamepadButton>& buttons = m_bindings.buttons(action);
    return std::any_of(buttons.begin(), buttons.end(), [this](GamepadButton b) { return gamepadButton(b); });
}

bool Input::actionDown(InputAction action, InputDevice device) const {
    if (device == InputDevice::Keyboard) {
        return std::any_of(m_bindings.keys(action).begin(), m_bindings.keys(action).end(), [this](Key k) { return keyDown(k); });
    }
    const std::vector<GamepadButton>& buttons = m_bindings.buttons(action);
    return std::any_of(buttons.begin(), buttons.end(), [this](GamepadButton b) { return gamepadButtonDown(b); });
}

void Input::consumePresses() {
    m_keysPressed.reset();
    m_padPressed = 0;
    // The per-pad bits have to go as well, or the next refreshPadSummary would merge the consumed
    // presses back in. Held and release states are kept, and mouse and touch presses are not
    // affected.
    for (Gamepad& pad : m_gamepads) pad.pressed = 0;
}

bool Input::backKeyDown() const { return keyDown(Key::Escape) || actionDown(InputAction::Back); }

void Input::setBackButtons(std::initializer_list<GamepadButton> buttons) {
    std::vector<GamepadButton> list;
    for (GamepadButton button : buttons) {
        if (button != GamepadButton::Count) list.push_back(button);
    }
    // This replaces the whole list, so an empty argument leaves Back without a gamepad button.
    m_bindings.setButtons(InputAction::Back, std::move(list));
}

void Input::addText(std::string_view utf8) { m_text.append(utf8); }

void Input::notifyResize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    // Several resizes in one frame collapse into the last one.
    m_resized = WindowSize{width, height};
}

void Input::setFocus(bool focused) {
    if (focused == m_focused) return;
    m_focused = focused;
    if (focused) {
        m_focusGained = true;
    } else {
        m_focusLost = true;
        // Key and button releases may go elsewhere once focus is lost, so everything is let go now
        // rather than left stuck down.
        releaseEverything();
    }
}

void Input::releaseEverything() {
    // Going through setKey means that only keys actually held get a release edge; the others
    // return early.
    for (int k = 0; k < kKeyCount; ++k) setKey(static_cast<Key>(k), false);
    for (int b = 0; b < kMouseButtonCount; ++b) setMouseButton(static_cast<MouseButton>(b), false);
    for (TouchPoint& t : m_touches) {
        if (!t.down) continue;
        t.down = false;
        t.releasedThisFrame = true;
    }
    for (Gamepad& pad : m_gamepads) {
        // Releases are added to those already recorded this frame, and held must be read before it
        // is cleared on the next line.
        pad.released |= pad.held;
        pad.held = 0;
        pad.axes.fill(0.0f);
    }
    refreshPadSummary();
}

std::string bindingName(Engine& engine, InputAction action, InputDevice device) {
    return Input::of(engine).bindings().bindingName(action, device);
}

}  // namespace engine
