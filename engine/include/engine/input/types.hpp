#pragma once
// Device-neutral input values: keys, mouse buttons, touch points and gamepads. The SDL
// adapter translates into these; scripted input and tests use them directly.
#include "engine/core/math.hpp"

#include <array>
#include <cstdint>
#include <string>

namespace engine {

/// Physical keys, named after their position on a US layout (W is the key left of E on any
/// layout), so movement keys stay where the player expects them.
enum class Key : std::uint8_t {
    Unknown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Space, Enter, Escape, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Quote, Comma, Period, Slash,
    Backquote, KeypadEnter,
    Count,
};
inline constexpr int kKeyCount = static_cast<int>(Key::Count);

enum class MouseButton : std::uint8_t { Left, Middle, Right, Count };
inline constexpr int kMouseButtonCount = static_cast<int>(MouseButton::Count);

/// Buttons by position, as in the SDL game-controller mapping: South is the bottom face
/// button whatever its label says.
enum class GamepadButton : std::uint8_t {
    South, East, West, North,
    Back, Guide, Start,
    LeftStick, RightStick, LeftShoulder, RightShoulder,
    DPadUp, DPadDown, DPadLeft, DPadRight,
    Count,
};
inline constexpr int kGamepadButtonCount = static_cast<int>(GamepadButton::Count);

/// Sticks read -1 ... 1 with y positive UP (as world coordinates); triggers read 0 ... 1.
enum class GamepadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
inline constexpr int kGamepadAxisCount = static_cast<int>(GamepadAxis::Count);

constexpr std::uint32_t buttonBit(GamepadButton button) { return 1u << static_cast<unsigned>(button); }

/// One finger on the screen, in window pixels (origin top left, y down).
struct TouchPoint {
    std::int64_t id = 0;
    Vec2 position;
    bool down = false;              ///< still touching
    bool pressedThisFrame = false;  ///< touched down since the last input frame began
    bool releasedThisFrame = false; ///< lifted since the last input frame began (then down is false)
};

/// The state of one connected gamepad.
struct Gamepad {
    int id = 0;  ///< stays the same while the pad is connected; not reused by the adapter
    std::string name;
    std::uint32_t held = 0;      ///< buttonBit() of each button held now
    std::uint32_t pressed = 0;   ///< went down since the last input frame began
    std::uint32_t released = 0;  ///< went up since the last input frame began
    std::array<float, kGamepadAxisCount> axes{};

    bool button(GamepadButton b) const { return (held & buttonBit(b)) != 0; }
    bool buttonDown(GamepadButton b) const { return (pressed & buttonBit(b)) != 0; }
    bool buttonUp(GamepadButton b) const { return (released & buttonBit(b)) != 0; }
    float axis(GamepadAxis a) const { return axes[static_cast<std::size_t>(a)]; }
};

struct WindowSize {
    int width = 0;
    int height = 0;
    constexpr bool operator==(const WindowSize&) const = default;
};

}  // namespace engine
