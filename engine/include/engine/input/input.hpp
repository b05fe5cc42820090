#pragma once
// The input snapshot of one frame: keys, mouse, touches, gamepads, the device back key,
// typed text and window notices. A front end feeds it between frames:
//
//     input.beginFrame();
//     adapter.pollEvents();      // or: while (SDL_PollEvent(&e)) adapter.handle(e);
//     engine.step(delta);
//
// and the headless runner or a test feeds it the same way through the setters below. Game
// code only reads. "This frame" means since the last beginFrame(): a key pressed and released
// between two frames reads as both down and up this frame, so a short tap is never lost.
#include "engine/core/engine.hpp"
#include "engine/core/math.hpp"
#include "engine/input/input_bindings.hpp"
#include "engine/input/types.hpp"

#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Input final : public EngineSystem {
public:
    /// At most this many fingers are tracked; further ones are ignored with a warning.
    static constexpr std::size_t kMaxTouches = 16;

    Input();

    /// The engine's input state, installed on first use. Call it once while setting the
    /// engine up (the app and tests do): installing from inside another system's hook is not
    /// allowed.
    static Input& of(Engine& engine);

    // --- frame ----------------------------------------------------------------------
    /// Starts a new input frame: forgets presses and releases, typed text, the wheel, the
    /// window notices and lifted fingers of the previous one. Held state carries over.
    void beginFrame();

    // --- feeding (front end, scripted input, tests) -----------------------------------
    /// Key transitions; a press of a held key (auto-repeat) is not a new press.
    void setKey(Key key, bool down);
    void setMousePosition(Vec2 pixels);
    void setMouseButton(MouseButton button, bool down);
    void addMouseWheel(Vec2 delta);
    /// Finger events by the device's finger id. A move or lift of an unknown finger is
    /// ignored; a second touch-down of a known one is a move.
    void touchDown(std::int64_t id, Vec2 pixels);
    void touchMove(std::int64_t id, Vec2 pixels);
    void touchUp(std::int64_t id, Vec2 pixels);
    /// Hot-plug. Adding a known id renames it; removing releases its buttons (reported as
    /// released this frame through the any-pad queries) and forgets it.
    void addGamepad(int id, std::string name);
    void removeGamepad(int id);
    /// Events of unknown pads are ignored (a late event after removal). Axis values are
    /// clamped to the axis range; NaN reads as 0.
    void setGamepadButton(int id, GamepadButton button, bool down);
    void setGamepadAxis(int id, GamepadAxis axis, float value);
    /// Typed text (UTF-8), appended to this frame's text.
    void addText(std::string_view utf8);
    void notifyResize(int width, int height);
    /// Losing focus releases every key, mouse button, finger and gamepad button (the window
    /// no longer hears their releases) and zeroes the sticks, so nothing stays stuck.
    void setFocus(bool focused);
    void requestQuit() { m_quitRequested = true; }
    /// Withdraws a quit request (robustness runs that play on through every exit).
    void cancelQuit() { m_quitRequested = false; }

    // --- keys -----------------------------------------------------------------------
    bool key(Key key) const { return m_keysHeld.test(index(key)); }
    bool keyDown(Key key) const { return m_keysPressed.test(index(key)); }
    bool keyUp(Key key) const { return m_keysReleased.test(index(key)); }
    bool anyKeyDown() const { return m_keysPressed.any(); }

    // --- mouse and touch ------------------------------------------------------------
    /// Window pixels, origin top left, y down.
    Vec2 mousePosition() const { return m_mousePosition; }
    bool mouseButton(MouseButton button) const { return m_mouseHeld.test(index(button)); }
    bool mouseButtonDown(MouseButton button) const { return m_mousePressed.test(index(button)); }
    bool mouseButtonUp(MouseButton button) const { return m_mouseReleased.test(index(button)); }
    /// Wheel movement this frame; y positive away from the user.
    Vec2 mouseWheel() const { return m_wheel; }
    /// Fingers touching now and those lifted this frame, in the order they touched down.
    std::span<const TouchPoint> touches() const { return m_touches; }
    const TouchPoint* touch(std::int64_t id) const;

    // --- gamepads -------------------------------------------------------------------
    std::span<const Gamepad> gamepads() const { return m_gamepads; }
    /// True in the frame a gamepad was unplugged.
    bool gamepadDisconnected() const { return m_padDisconnected; }
    const Gamepad* gamepad(int id) const;
    /// On any connected pad.
    bool gamepadButton(GamepadButton button) const { return (m_padHeld & buttonBit(button)) != 0; }
    bool gamepadButtonDown(GamepadButton button) const { return (m_padPressed & buttonBit(button)) != 0; }
    bool gamepadButtonUp(GamepadButton button) const { return (m_padReleased & buttonBit(button)) != 0; }
    /// The value of largest magnitude over the connected pads; 0 without pads.
    float gamepadAxis(GamepadAxis axis) const;

    // --- the player's actions -------------------------------------------------------
    /// The keys and buttons bound to each action; game code rebinds through the mutable one.
    const InputBindings& bindings() const { return m_bindings; }
    InputBindings& bindings() { return m_bindings; }
    /// A key (keyboard) or a button on any pad (gamepad) bound to `action` is held / went
    /// down this frame. Without a device: either.
    bool actionHeld(InputAction action, InputDevice device) const;
    bool actionDown(InputAction action, InputDevice device) const;
    bool actionHeld(InputAction action) const {
        return actionHeld(action, InputDevice::Keyboard) || actionHeld(action, InputDevice::Gamepad);
    }
    bool actionDown(InputAction action) const {
        return actionDown(action, InputDevice::Keyboard) || actionDown(action, InputDevice::Gamepad);
    }

    /// Forgets this frame's key and pad-button presses (held state stays), so that a press
    /// taken by one reader (a key being chosen for a binding) does nothing else this frame.
    /// Readers that ran earlier in the frame have seen it already.
    void consumePresses();

    // --- the device back key --------------------------------------------------------
    /// Escape (always, so a rebinding never locks the player in a page), a key bound to
    /// "Back", or one of the back buttons on any pad, pressed this frame.
    bool backKeyDown() const;
    /// The pad buttons that act as the back key (default Back and Start); an empty list
    /// leaves only the keyboard.
    void setBackButtons(std::initializer_list<GamepadButton> buttons);

    // --- text and window ------------------------------------------------------------
    const std::string& text() const { return m_text; }
    /// The new window size when the window was resized this frame.
    std::optional<WindowSize> resized() const { return m_resized; }
    bool focused() const { return m_focused; }
    bool focusLost() const { return m_focusLost; }
    bool focusGained() const { return m_focusGained; }
    /// Sticky: the window was asked to close.
    bool quitRequested() const { return m_quitRequested; }

private:
    static std::size_t index(Key key) { return static_cast<std::size_t>(key); }
    static std::size_t index(MouseButton button) { return static_cast<std::size_t>(button); }
    Gamepad* findGamepad(int id);
    void refreshPadSummary();
    void releaseEverything();

    std::bitset<kKeyCount> m_keysHeld, m_keysPressed, m_keysReleased;
    Vec2 m_mousePosition;
    std::bitset<kMouseButtonCount> m_mouseHeld, m_mousePressed, m_mouseReleased;
    Vec2 m_wheel;
    std::vector<TouchPoint> m_touches;
    bool m_warnedTouchLimit = false;

    std::vector<Gamepad> m_gamepads;
    bool m_padDisconnected = false;
    // Any-pad summaries; pressed/released also keep the edges of a pad removed this frame.
    std::uint32_t m_padHeld = 0;
    std::uint32_t m_padPressed = 0;
    std::uint32_t m_padReleased = 0;
    InputBindings m_bindings;

    std::string m_text;
    std::optional<WindowSize> m_resized;
    bool m_focused = true;
    bool m_focusLost = false;
    bool m_focusGained = false;
    bool m_quitRequested = false;
};

/// The name of the key (keyboard) or pad button bound to `action` in this engine's input,
/// for hints that tell the player what to press ("Tab", "←", "A"); empty when unbound.
std::string bindingName(Engine& engine, InputAction action, InputDevice device);

}  // namespace engine
