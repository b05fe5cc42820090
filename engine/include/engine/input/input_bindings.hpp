#pragma once
// Which keys and gamepad buttons perform each of the player's actions. The player can change
// them (a key taken from another action is swapped onto that action), they are saved in the
// store, and the tutorial names the bound key in its hints.
#include "engine/input/types.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class KeyValueStore;

enum class InputAction : std::uint8_t { MoveLeft, MoveRight, Jump, Swap, Pause, Back, Count };
inline constexpr int kInputActionCount = static_cast<int>(InputAction::Count);

enum class InputDevice : std::uint8_t { Keyboard, Gamepad };

/// Stable names of actions, keys and buttons, used in the store ("MoveLeft", "LeftArrow",
/// "South"). Parsing answers nullopt for a name it does not know.
std::string_view actionName(InputAction action);
std::string_view keyName(Key key);
std::string_view gamepadButtonName(GamepadButton button);
std::optional<Key> parseKey(std::string_view name);
/// What a player calls a key or pad button ("←", "Space", "Shift"; "A" for the pad's South
/// button, "LB", "D-pad ←"), for hints and the settings page.
std::string keyLabel(Key key);
std::string_view gamepadButtonLabel(GamepadButton button);
std::optional<GamepadButton> parseGamepadButton(std::string_view name);

class InputBindings {
public:
    /// Arrows and A/D move, Space, Up or W jumps, Tab swaps, P pauses, Escape goes back; on a
    /// pad the d-pad moves, South jumps, West swaps, Start pauses, Back or Start goes back.
    InputBindings();

    /// The bound keys, the first being the one the player chose (and the one shown).
    const std::vector<Key>& keys(InputAction action) const { return m_actions[index(action)].keys; }
    const std::vector<GamepadButton>& buttons(InputAction action) const { return m_actions[index(action)].buttons; }
    bool bound(InputAction action, Key key) const;
    bool bound(InputAction action, GamepadButton button) const;

    /// Binds `action` to `key` alone. Another action whose chosen key was `key` gets this
    /// action's previous key in its place (the two swap; `swappedWith` names it); one that had
    /// it as a spare loses it. Nothing changes for a reserved key, for the key the action
    /// already has first, or when the other action would be left with no key at all.
    struct RebindResult {
        bool changed = false;
        std::optional<InputAction> swappedWith;
    };
    RebindResult rebind(InputAction action, Key key);
    RebindResult rebind(InputAction action, GamepadButton button);
    /// Replaces the buttons of `action` as they are (no swapping); for set-up code.
    void setButtons(InputAction action, std::vector<GamepadButton> buttons);
    /// True for keys that cannot be bound: Escape cancels a rebinding, Enter confirms in
    /// menus, F11 toggles full screen.
    static bool reserved(Key key);

    /// The player's name for the first bound key or button ("←", "Space", "Tab", "A" for
    /// the pad's South button, "Start"); empty when nothing is bound.
    std::string bindingName(InputAction action, InputDevice device) const;

    /// Reads the saved bindings; a missing or unreadable entry keeps its default and an
    /// unreadable one is logged.
    void load(const KeyValueStore& store);
    /// Writes every action's bindings (not flushed).
    void save(KeyValueStore& store) const;
    /// The store keys, "Binding.<Action>.Keys" and "Binding.<Action>.Buttons".
    static std::string storeKey(InputAction action, InputDevice device);

    bool operator==(const InputBindings&) const = default;

private:
    struct ActionBinding {
        std::vector<Key> keys;
        std::vector<GamepadButton> buttons;
        bool operator==(const ActionBinding&) const = default;
    };
    static std::size_t index(InputAction action) { return static_cast<std::size_t>(action); }

    std::array<ActionBinding, kInputActionCount> m_actions;
};

}  // namespace engine
