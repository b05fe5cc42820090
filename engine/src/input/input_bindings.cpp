/*
 * Maps each input action to an ordered list of keys and one of gamepad buttons, and turns these
 * into names, on-screen labels and stored text. The first entry of a list is the chosen binding,
 * the one bindingName shows; later entries are spares that also trigger the action. Both rebind
 * overloads check their argument and then share rebindIn, which moves bindings between actions.
 * save writes the lists as comma-separated names, and load reads them back through the same name
 * tables, so those tables serve both directions.
 */
#include "engine/input/input_bindings.hpp"

#include "engine/core/log.hpp"
#include "engine/store/key_value_store.hpp"

#include <algorithm>

namespace engine {
namespace {

// Indexed by the InputAction value, so the order must follow that enum. The names also form the
// store keys, so renaming one cuts it off from bindings already saved.
constexpr std::array<std::string_view, kInputActionCount> kActionNames = {"MoveLeft", "MoveRight", "Jump", "Swap", "Pause", "Back"};

// Indexed by the Key value and searched in reverse by parseKey. An entry out of step with the enum
// would shift the names after it, and a changed spelling would make saved bindings unreadable.
constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "Unknown",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Digit0", "Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit6", "Digit7", "Digit8", "Digit9",
    "Space", "Enter", "Escape", "Tab", "Backspace", "Delete", "Insert", "Home", "End", "PageUp", "PageDown",
    "LeftArrow", "RightArrow", "UpArrow", "DownArrow",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Minus", "Equals", "LeftBracket", "RightBracket", "Backslash", "Semicolon", "Quote", "Comma", "Period", "Slash",
    "Backquote", "KeypadEnter",
};

// These are the stored names, tied to the GamepadButton order; the text shown to players comes
// from kButtonLabels, which can be reworded without touching saved data.
constexpr std::array<std::string_view, kGamepadButtonCount> kButtonNames = {
    "South", "East", "West", "North", "Back", "Guide", "Start",
    "LeftStick", "RightStick", "LeftShoulder", "RightShoulder",
    "DPadUp", "DPadDown", "DPadLeft", "DPadRight",
};

// What a player calls the button: the usual face-button letters by position.
constexpr std::array<std::string_view, kGamepadButtonCount> kButtonLabels = {
    "A", "B", "X", "Y", "Back", "Guide", "Start", "LS", "RS", "LB", "RB", "D-pad ↑", "D-pad ↓", "D-pad ←", "D-pad →",
};

// Lists only the keys whose label differs from their stored name; the rest fall through to
// keyName.
std::string labelOfKey(Key key) {
    switch (key) {
    case Key::LeftArrow: return "←";
    case Key::RightArrow: return "→";
    case Key::UpArrow: return "↑";
    case Key::DownArrow: return "↓";
    case Key::LeftShift: return "Shift";
    case Key::RightShift: return "Right Shift";
    case Key::LeftControl: return "Ctrl";
    case Key::RightControl: return "Right Ctrl";
    case Key::LeftAlt: return "Alt";
    case Key::RightAlt: return "Right Alt";
    case Key::Minus: return "-";
    case Key::Equals: return "=";
    case Key::LeftBracket: return "[";
    case Key::RightBracket: return "]";
    case Key::Backslash: return "\\";
    case Key::Semicolon: return ";";
    case Key::Quote: return "'";
    case Key::Comma: return ",";
    case Key::Period: return ".";
    case Key::Slash: return "/";
    case Key::Backquote: return "`";
    default: break;
    }
    const std::string_view name = keyName(key);
    // Digit names lose their five-letter prefix, so "Digit7" is shown as "7".
    if (name.starts_with("Digit")) return std::string(name.substr(5));
    return std::string(name);
}

template <typename T, std::size_t N>
std::optional<T> parseName(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        // The position found is the enum value itself, which is why a table has to list its names
        // in enum order without gaps.
        if (names[i] == name) return static_cast<T>(i);
    }
    return std::nullopt;
}

// "A,B,C" -> the parsed items; nullopt when any item is unknown or the list is empty.
template <typename T, typename Parse>
std::optional<std::vector<T>> parseList(std::string_view text, Parse parse) {
    std::vector<T> items;
    while (!text.empty()) {
        const auto comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        // With no comma left the rest becomes empty and ends the loop. A trailing comma therefore
        // adds no item: "A," gives just A.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        const std::optional<T> parsed = parse(item);
        if (!parsed) return std::nullopt;
        // Repeats are dropped and the first position is kept, so "A,D,A" becomes A, D and A
        // remains the chosen binding.
        if (std::find(items.begin(), items.end(), *parsed) == items.end()) items.push_back(*parsed);
    }
    if (items.empty()) return std::nullopt;
    return items;
}

// Binds `action` alone to `value`. Another action whose chosen (first) binding was `value`
// takes this action's previous choice; one that had it only as a spare just loses it. A
// previous choice that cannot be bound (Escape on "Back") is not handed on: an action left
// with nothing would become unusable, so that rebinding is refused.
template <typename T, typename Lists, typename Reserved>
InputBindings::RebindResult rebindIn(Lists& lists, std::size_t action, T value, Reserved reserved) {
    InputBindings::RebindResult result;
    std::vector<T>& own = lists(action);
    // Already the chosen binding: nothing changes, and the action's spares are kept.
    if (!own.empty() && own.front() == value) return result;
    // The action's own chosen binding, which a taker of `value` gets in exchange (none when
    // reserved). A plain flag rather than an optional: the compiler misreads the latter here.
    const bool hasPrevious = !own.empty() && !reserved(own.front());
    const T previous = hasPrevious ? own.front() : value;
    for (std::size_t other = 0; other < static_cast<std::size_t>(kInputActionCount); ++other) {
        // This pass only looks. Refusing before the second pass edits anything means a refused
        // rebind leaves every list as it was. With the defaults, moving Back from Escape to Tab is
        // refused, since Swap has only Tab and cannot be given Escape.
        const std::vector<T>& theirs = lists(other);
        if (other != action && theirs.size() == 1 && theirs.front() == value && !hasPrevious) return result;
    }
    for (std::size_t other = 0; other < static_cast<std::size_t>(kInputActionCount); ++other) {
        // The action's own list is skipped because it is replaced as a whole after the loop.
        if (other == action) continue;
        std::vector<T>& theirs = lists(other);
        const auto at = std::find(theirs.begin(), theirs.end(), value);
        if (at == theirs.end()) continue;
        // With the default keys, binding Jump to LeftArrow hands Space to MoveLeft, which becomes
        // Space, A. If the other action already has the previous choice, the value is erased
        // instead, to avoid a duplicate: with the default buttons, binding Pause to Back leaves
        // the Back action with Start alone.
        if (at == theirs.begin() && hasPrevious && std::find(theirs.begin(), theirs.end(), previous) == theirs.end()) {
            *at = previous;
            // Reports the first action that received the previous choice; one that merely lost a
            // spare is not reported.
            if (!result.swappedWith) result.swappedWith = static_cast<InputAction>(other);
        } else {
            theirs.erase(at);
        }
    }
    // The action's spares go too, so afterwards the new value is its only binding.
    own.assign(1, value);
    result.changed = true;
    return result;
}

}  // namespace

std::string_view actionName(InputAction action) {
    const auto i = static_cast<std::size_t>(action);
    // The range check also covers values cast from outside the enum, which get a fixed name
    // instead of an index past the table.
    return i < kActionNames.size() ? kActionNames[i] : std::string_view("Unknown");
}

std::string_view keyName(Key key) {
    const auto i = static_cast<std::size_t>(key);
    return i < kKeyNames.size() ? kKeyNames[i] : std::string_view("Unknown");
}

std::string_view gamepadButtonName(GamepadButton button) {
    const auto i = static_cast<std::size_t>(button);
    return i < kButtonNames.size() ? kButtonNames[i] : std::string_view("Unknown");
}

std::optional<Key> parseKey(std::string_view name) {
    std::optional<Key> key = parseName<Key>(kKeyNames, name);
    // "Unknown" is a real entry in the name table, so it would parse; it is turned away here
    // because it stands for no usable key. An empty optional compares unequal and is returned as
    // it is.
    if (key == Key::Unknown) return std::nullopt;
    return key;
}

std::optional<GamepadButton> parseGamepadButton(std::string_view name) { return parseName<GamepadButton>(kButtonNames, name); }

InputBindings::InputBindings() {
    using K = Key;
    using B = GamepadButton;
    // Order matters in these defaults: the first entry is the one shown to the player and the one
    // handed over in a swap.
    m_actions[index(InputAction::MoveLeft)] = {{K::LeftArrow, K::A}, {B::DPadLeft}};
    m_actions[index(InputAction::MoveRight)] = {{K::RightArrow, K::D}, {B::DPadRight}};
    m_actions[index(InputAction::Jump)] = {{K::Space, K::UpArrow, K::W}, {B::South}};
    m_actions[index(InputAction::Swap)] = {{K::Tab}, {B::West}};
    m_actions[index(InputAction::Pause)] = {{K::P}, {B::Start}};
    // Start is shared with Pause by default. Sharing is allowed until a rebind claims the button,
    // which then removes it from the other actions.
    m_actions[index(InputAction::Back)] = {{K::Escape}, {B::Back, B::Start}};
}

bool InputBindings::bound(InputAction action, Key key) const {
    const std::vector<Key>& list = keys(action);
    return std::find(list.begin(), list.end(), key) != list.end();
}

bool InputBindings::bound(InputAction action, GamepadButton button) const {
    const std::vector<GamepadButton>& list = buttons(action);
    return std::find(list.begin(), list.end(), button) != list.end();
}

void InputBindings::setButtons(InputAction action, std::vector<GamepadButton> buttons) {
    // Unlike rebind, this does not look at other actions, so the same button may end up on
    // several.
    if (index(action) < m_actions.size()) m_actions[index(action)].buttons = std::move(buttons);
}

bool InputBindings::reserved(Key key) {
    // These keys can neither be claimed by a rebind nor be passed to another action in exchange.
    // Unknown and Count are in the list so that values which are not keys are refused by the same
    // test.
    return key == Key::Escape || key == Key::Enter || key == Key::KeypadEnter || key == Key::F11 || key == Key::Unknown ||
           key == Key::Count;
}

InputBindings::RebindResult InputBindings::rebind(InputAction action, Key key) {
    if (reserved(key) || index(action) >= m_actions.size()) return {};
    auto lists = [this](std::size_t i) -> std::vector<Key>& { return m_actions[i].keys; };
    return rebindIn(lists, index(action), key, [](Key k) { return reserved(k); });
}

InputBindings::RebindResult InputBindings::rebind(InputAction action, GamepadButton button) {
    if (button == GamepadButton::Count || index(action) >= m_actions.size()) return {};
    auto lists = [this](std::size_t i) -> std::vector<GamepadButton>& { return m_actions[i].buttons; };
    // No gamepad button is reserved, so an action that has a button can always offer it in
    // exchange.
    return rebindIn(lists, index(action), button, [](GamepadButton) { return false; });
}

std::string InputBindings::bindingName(InputAction action, InputDevice device) const {
    if (index(action) >= m_actions.size()) return {};
    if (device == InputDevice::Keyboard) {
        const std::vector<Key>& list = keys(action);
        // Only the chosen binding is named, not the spares; an action with none gives an empty
        // string.
        return list.empty() ? std::string() : keyLabel(list.front());
    }
    const std::vector<GamepadButton>& list = buttons(action);
    return list.empty() ? std::string() : std::string(gamepadButtonLabel(list.front()));
}

std::string keyLabel(Key key) { return labelOfKey(key); }

std::string_view gamepadButtonLabel(GamepadButton button) {
    const auto i = static_cast<std::size_t>(button);
    return i < kButtonLabels.size() ? kButtonLabels[i] : std::string_view("?");
}

std::string InputBindings::storeKey(InputAction action, InputDevice device) {
    // Jump gives "Binding.Jump.Keys" and "Binding.Jump.Buttons". load and save both build their
    // keys here, so the two cannot drift apart.
    return "Binding." + std::string(actionName(action)) + (device == InputDevice::Keyboard ? ".Keys" : ".Buttons");
}

void InputBindings::load(const KeyValueStore& store) {
    for (int i = 0; i < kInputActionCount; ++i) {
        const auto action = static_cast<InputAction>(i);
        ActionBinding& binding = m_actions[index(action)];
        const std::string keysKey = storeKey(action, InputDevice::Keyboard);
        // Keys and buttons are read separately, so an absent or unreadable list leaves its current
        // value in place without affecting the other.
        if (store.has(keysKey)) {
            const std::string text = store.getString(keysKey);
            auto parsed = parseList<Key>(text, parseKey);
            if (parsed) binding.keys = std::move(*parsed);
            else log::warn("Input: the saved keys '{}' for {} are not readable; keeping {}", text, actionName(action), keyName(binding.keys.front()));
        }
        const std::string buttonsKey = storeKey(action, InputDevice::Gamepad);
        if (store.has(buttonsKey)) {
            const std::string text = store.getString(buttonsKey);
            auto parsed = parseList<GamepadButton>(text, parseGamepadButton);
            if (parsed) binding.buttons = std::move(*parsed);
            else log::warn("Input: the saved buttons '{}' for {} are not readable; keeping the default", text, actionName(action));
        }
    }
}

void InputBindings::save(KeyValueStore& store) const {
    for (int i = 0; i < kInputActionCount; ++i) {
        const auto action = static_cast<InputAction>(i);
        std::string keysText;
        // The list is written in order because the first name is the choice load will restore; the
        // default Jump keys become "Space,UpArrow,W".
        for (Key key : keys(action)) {
            if (!keysText.empty()) keysText += ',';
            keysText += keyName(key);
        }
        std::string buttonsText;
        for (GamepadButton button : buttons(action)) {
            if (!buttonsText.empty()) buttonsText += ',';
            buttonsText += gamepadButtonName(button);
        }
        // parseList rejects an empty text, so an empty list is saved by removing its entry rather
        // than by storing nothing under it.
        if (keysText.empty()) store.deleteKey(storeKey(action, InputDevice::Keyboard));
        else store.setString(storeKey(action, InputDevice::Keyboard), keysText);
        if (buttonsText.empty()) store.deleteKey(storeKey(action, InputDevice::Gamepad));
        else store.setString(storeKey(action, InputDevice::Gamepad), buttonsText);
    }
}

}  // namespace engine
