/*
 * Checks how actions are tied to keys and pad buttons: rebinding with its swaps and refusals,
 * saving to and loading from a key-value store, and reading actions through Input. The store is in
 * memory, and most checks compare whole key lists, so the order of keys matters as well as their
 * presence.
 */
#include "engine/input/input.hpp"
#include "engine/input/input_bindings.hpp"

#include "engine/core/log.hpp"
#include "engine/store/key_value_store.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

using A = InputAction;

// A rebind replaces the action's whole list with the one new key. If that key comes first in
// another action's list, that action gets the old first key in return: Jump taking Tab gives Space
// to Swap and drops UpArrow and W. A key further down the other list, such as Jump's W, is removed
// there and nothing is given back.
TEST(InputBindings, RebindingSwapsAKeyTakenFromAnotherAction) {
    const struct {
        const char* name;
        A action;
        Key key;
        bool changed;
        // Stays empty when a spare was merely taken, although the other action's list did change.
        std::optional<A> swappedWith;
        std::vector<Key> own;       // the action's keys afterwards
        A other;
        std::vector<Key> otherKeys; // another action's keys afterwards
    } cases[] = {
        {"a free key", A::Jump, Key::J, true, std::nullopt, {Key::J}, A::Swap, {Key::Tab}},
        {"the chosen key of another action swaps", A::Jump, Key::Tab, true, A::Swap, {Key::Tab}, A::Swap, {Key::Space}},
        {"a spare of another action is only taken", A::Swap, Key::W, true, std::nullopt, {Key::W}, A::Jump, {Key::Space, Key::UpArrow}},
        {"the key it already has", A::Swap, Key::Tab, false, std::nullopt, {Key::Tab}, A::Jump, {Key::Space, Key::UpArrow, Key::W}},
        {"Escape is reserved", A::Jump, Key::Escape, false, std::nullopt, {Key::Space, Key::UpArrow, Key::W}, A::Back, {Key::Escape}},
        {"Enter is reserved", A::Pause, Key::Enter, false, std::nullopt, {Key::P}, A::Back, {Key::Escape}},
        // Back's Escape cannot go to Swap, and Swap would be left without a key.
        {"refused when the other action would lose its only key", A::Back, Key::Tab, false, std::nullopt, {Key::Escape}, A::Swap, {Key::Tab}},
        {"Back may take a spare", A::Back, Key::A, true, std::nullopt, {Key::A}, A::MoveLeft, {Key::LeftArrow}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the default bindings, so no swap carries over into the next one.
        InputBindings bindings;
        const InputBindings::RebindResult result = bindings.rebind(c.action, c.key);
        EXPECT_EQ(result.changed, c.changed);
        EXPECT_EQ(result.swappedWith, c.swappedWith);
        EXPECT_EQ(bindings.keys(c.action), c.own);
        EXPECT_EQ(bindings.keys(c.other), c.otherKeys);
    }
}

TEST(InputBindings, PadButtonsSwapTheSameWay) {
    InputBindings bindings;
    const auto result = bindings.rebind(A::Jump, GamepadButton::West);
    EXPECT_EQ(result.swappedWith, A::Swap);
    EXPECT_EQ(bindings.buttons(A::Jump), std::vector<GamepadButton>{GamepadButton::West});
    EXPECT_EQ(bindings.buttons(A::Swap), std::vector<GamepadButton>{GamepadButton::South});
    EXPECT_EQ(bindings.bindingName(A::Jump, InputDevice::Gamepad), "X");
    EXPECT_EQ(bindings.bindingName(A::MoveLeft, InputDevice::Keyboard), "←");
    EXPECT_EQ(bindings.bindingName(A::Swap, InputDevice::Keyboard), "Tab");
}

TEST(InputBindings, SavedBindingsComeBackAndUnreadableOnesKeepTheirDefault) {
    auto store = KeyValueStore::openInMemory();
    InputBindings changed;
    changed.rebind(A::Jump, Key::K);
    changed.rebind(A::Pause, GamepadButton::North);
    changed.save(*store);
    InputBindings loaded;
    loaded.load(*store);
    EXPECT_EQ(loaded, changed);

    // Each pair of action and device has its own stored string, so spoiling these two leaves
    // Jump's saved K readable.
    store->setString(InputBindings::storeKey(A::Swap, InputDevice::Keyboard), "Tab,NoSuchKey");
    store->setString(InputBindings::storeKey(A::Jump, InputDevice::Gamepad), "");
    // Must exist before load() runs, or the warning would not be recorded.
    LogCapture capture;
    InputBindings defaults;
    defaults.load(*store);
    EXPECT_EQ(defaults.keys(A::Swap), std::vector<Key>{Key::Tab});
    EXPECT_EQ(defaults.buttons(A::Jump), std::vector<GamepadButton>{GamepadButton::South});
    EXPECT_EQ(defaults.keys(A::Jump), std::vector<Key>{Key::K});
    EXPECT_TRUE(capture.contains("Tab,NoSuchKey", LogLevel::Warning));
}

TEST(InputBindings, InputReadsActionsThroughTheBindingsAndEscapeStaysBack) {
    Input input;
    input.bindings().rebind(A::Back, Key::A);
    input.bindings().rebind(A::Jump, Key::J);
    input.beginFrame();
    input.setKey(Key::J, true);
    EXPECT_TRUE(input.actionHeld(A::Jump));
    EXPECT_TRUE(input.actionDown(A::Jump, InputDevice::Keyboard));
    EXPECT_FALSE(input.actionDown(A::Jump, InputDevice::Gamepad));
    // Space was one of Jump's default keys. The rebind to J dropped it, so holding Space does not
    // keep Jump held once J is up.
    input.setKey(Key::Space, true);
    input.setKey(Key::J, false);
    EXPECT_FALSE(input.actionHeld(A::Jump));
    input.beginFrame();
    // Back is now bound to A alone, yet Escape still counts as the back key.
    input.setKey(Key::Escape, true);
    EXPECT_TRUE(input.backKeyDown());
    input.beginFrame();
    // Escape is still held here, but its press ended with the last frame, so only A can make
    // backKeyDown() true.
    input.setKey(Key::A, true);
    EXPECT_TRUE(input.backKeyDown());
}

}  // namespace
}  // namespace engine
