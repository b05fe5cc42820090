/*
 * Drives Input directly with raw key, mouse, touch and pad events and checks the state it reports.
 * The pattern is the same throughout: beginFrame() ends the previous frame's presses, releases,
 * text and notices, the setters then apply events, and the queries read the result. Held state
 * lasts across frames, while edges are visible only in the frame in which they happened.
 */
#include "engine/input/input.hpp"

#include "engine/core/log.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace engine {
namespace {

struct KeyFrame {
    std::vector<bool> transitions;  // setKey calls in this frame, in order
    // held is the state after the frame's last transition, while down and up tell whether such an
    // edge happened at all. Both can be true together: a press and release in one frame gives held
    // false, down true and up true.
    bool held, down, up;
};

struct KeyCase {
    const char* name;
    std::vector<KeyFrame> frames;
};

TEST(Input, KeyEdgesFollowTransitionsWithinEachFrame) {
    const KeyCase cases[] = {
        {"press, hold, release",
         {{{true}, true, true, false}, {{}, true, false, false}, {{false}, false, false, true}, {{}, false, false, false}}},
        {"tap shorter than a frame is both down and up",
         {{{true, false}, false, true, true}, {{}, false, false, false}}},
        {"auto-repeat is not a new press", {{{true}, true, true, false}, {{true, true}, true, false, false}}},
        {"release and press again within a frame", {{{true}, true, true, false}, {{false, true}, true, true, true}}},
        {"release of a key never pressed", {{{false}, false, false, false}}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Input input;
        for (std::size_t f = 0; f < c.frames.size(); ++f) {
            SCOPED_TRACE(f);
            // Comes before the transitions, because it clears the edges of the frame before.
            // Called after them, it would wipe the very edges under test.
            input.beginFrame();
            for (bool down : c.frames[f].transitions) input.setKey(Key::Space, down);
            EXPECT_EQ(input.key(Key::Space), c.frames[f].held);
            EXPECT_EQ(input.keyDown(Key::Space), c.frames[f].down);
            EXPECT_EQ(input.keyUp(Key::Space), c.frames[f].up);
            EXPECT_FALSE(input.key(Key::A));
        }
    }
}

TEST(Input, FocusLossReleasesEverythingSoNothingStaysStuck) {
    Input input;
    input.addGamepad(3, "pad");
    input.setKey(Key::RightArrow, true);
    input.setMouseButton(MouseButton::Left, true);
    input.touchDown(9, {10, 10});
    input.setGamepadButton(3, GamepadButton::South, true);
    input.setGamepadAxis(3, GamepadAxis::LeftX, 0.9f);
    // Ends the frame of the presses, so the releases checked below can come only from the loss of
    // focus.
    input.beginFrame();
    input.setFocus(false);

    EXPECT_TRUE(input.focusLost());
    EXPECT_FALSE(input.key(Key::RightArrow));
    EXPECT_TRUE(input.keyUp(Key::RightArrow));
    EXPECT_TRUE(input.mouseButtonUp(MouseButton::Left));
    // A touch ended by focus loss stays listed for this frame, so that code reading touches can
    // still see its release.
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_TRUE(input.touches()[0].releasedThisFrame);
    EXPECT_FALSE(input.gamepadButton(GamepadButton::South));
    EXPECT_TRUE(input.gamepadButtonUp(GamepadButton::South));
    EXPECT_EQ(input.gamepadAxis(GamepadAxis::LeftX), 0.0f);

    input.beginFrame();
    EXPECT_FALSE(input.focusLost());
    EXPECT_TRUE(input.touches().empty());
    input.setFocus(true);
    EXPECT_TRUE(input.focusGained());
}

TEST(Input, GamepadsCombineAndHotPlugKeepsTheReleaseVisibleForOneFrame) {
    Input input;
    input.addGamepad(1, "left pad");
    input.addGamepad(2, "right pad");
    input.setGamepadAxis(1, GamepadAxis::LeftX, 0.3f);
    input.setGamepadAxis(2, GamepadAxis::LeftX, -0.7f);
    // Out-of-range values are brought into range: a trigger runs from 0 to 1, so -0.5 becomes 0,
    // and a stick stops at 1, so 4.0 becomes 1. NaN, which no comparison could clamp, reads as 0.
    input.setGamepadAxis(2, GamepadAxis::LeftTrigger, -0.5f);
    input.setGamepadAxis(1, GamepadAxis::LeftY, std::nanf(""));
    input.setGamepadAxis(1, GamepadAxis::RightX, 4.0f);
    input.setGamepadButton(2, GamepadButton::South, true);
    input.setGamepadButton(42, GamepadButton::North, true);  // a pad never connected

    // Of several pads, the value furthest from zero wins and keeps its sign. Here 0.3 and -0.7
    // give -0.7, not their sum of -0.4.
    EXPECT_FLOAT_EQ(input.gamepadAxis(GamepadAxis::LeftX), -0.7f);
    EXPECT_EQ(input.gamepad(2)->axis(GamepadAxis::LeftTrigger), 0.0f);
    EXPECT_EQ(input.gamepadAxis(GamepadAxis::LeftY), 0.0f);
    EXPECT_EQ(input.gamepadAxis(GamepadAxis::RightX), 1.0f);
    EXPECT_TRUE(input.gamepadButtonDown(GamepadButton::South));
    EXPECT_FALSE(input.gamepadButton(GamepadButton::North));
    EXPECT_EQ(input.gamepad(42), nullptr);

    // Without this new frame the press of South would still be fresh. The removal now has to
    // produce the release edge by itself.
    input.beginFrame();
    input.removeGamepad(2);
    EXPECT_EQ(input.gamepads().size(), 1u);
    EXPECT_FALSE(input.gamepadButton(GamepadButton::South));
    EXPECT_TRUE(input.gamepadButtonUp(GamepadButton::South));
    // With pad 2 gone, the smaller value of pad 1 shows through at once.
    EXPECT_FLOAT_EQ(input.gamepadAxis(GamepadAxis::LeftX), 0.3f);
    input.setGamepadButton(2, GamepadButton::South, true);  // late event of the removed pad
    EXPECT_FALSE(input.gamepadButton(GamepadButton::South));

    input.beginFrame();
    EXPECT_FALSE(input.gamepadButtonUp(GamepadButton::South));
}

TEST(Input, BackKeyIsEscapeOrTheConfiguredPadButtons) {
    struct Case {
        const char* name;
        std::function<void(Input&)> act;
        bool expected;
    };
    const Case cases[] = {
        {"escape", [](Input& in) { in.setKey(Key::Escape, true); }, true},
        {"pad back by default", [](Input& in) { in.setGamepadButton(1, GamepadButton::Back, true); }, true},
        {"pad start by default", [](Input& in) { in.setGamepadButton(1, GamepadButton::Start, true); }, true},
        {"south is not back", [](Input& in) { in.setGamepadButton(1, GamepadButton::South, true); }, false},
        {"configured button",
         [](Input& in) {
             in.setBackButtons({GamepadButton::East});
             in.setGamepadButton(1, GamepadButton::East, true);
         },
         true},
        {"start after reconfiguring",
         [](Input& in) {
             in.setBackButtons({GamepadButton::East});
             in.setGamepadButton(1, GamepadButton::Start, true);
         },
         false},
        {"escape with no pad buttons", [](Input& in) {
             // An empty list switches off the pad buttons only; Escape does not depend on it.
             in.setBackButtons({});
             in.setKey(Key::Escape, true);
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input input;
        input.addGamepad(1, "pad");
        c.act(input);
        EXPECT_EQ(input.backKeyDown(), c.expected);
        // The key or button is still down, so a true result after this would mean that held input
        // was taken for a new press.
        input.beginFrame();
        EXPECT_FALSE(input.backKeyDown()) << "held is not pressed again";
    }
}

TEST(Input, TouchesLiveUntilTheFrameAfterTheirLift) {
    Input input;
    input.touchDown(5, {1, 2});
    input.touchDown(6, {3, 4});
    input.touchUp(6, {3, 5});  // a tap within one frame
    // Moves and lifts for ids that were never pressed must not create a touch, so the count below
    // stays at two.
    input.touchMove(77, {0, 0});
    input.touchUp(78, {0, 0});
    ASSERT_EQ(input.touches().size(), 2u);
    EXPECT_TRUE(input.touch(6)->pressedThisFrame);
    EXPECT_TRUE(input.touch(6)->releasedThisFrame);
    EXPECT_EQ(input.touch(6)->position, (Vec2{3, 5}));

    // Touch 6 was lifted in the last frame and is dropped now. Touch 5 is still down and stays,
    // without its pressed flag.
    input.beginFrame();
    ASSERT_EQ(input.touches().size(), 1u);
    input.touchMove(5, {8, 9});
    EXPECT_FALSE(input.touch(5)->pressedThisFrame);
    EXPECT_EQ(input.touch(5)->position, (Vec2{8, 9}));

    LogCapture capture;
    // Touch 5 still takes one place, so kMaxTouches - 1 of the new ids fit and the last four are
    // refused. Those four give one warning between them, which keeps the log from flooding.
    for (int id = 100; id < 100 + static_cast<int>(Input::kMaxTouches) + 3; ++id) input.touchDown(id, {});
    EXPECT_EQ(input.touches().size(), Input::kMaxTouches);
    EXPECT_EQ(capture.count(LogLevel::Warning), 1u);
}

TEST(Input, OfInstallsOnceAndTextAndNoticesLastOneFrame) {
    Engine engine;
    Input& input = Input::of(engine);
    // A second call must return the Input already installed in the engine, or its users would read
    // separate states.
    EXPECT_EQ(&Input::of(engine), &input);

    input.addText("冰");
    input.addText("火");
    input.notifyResize(800, 600);
    // A size with a zero side is ignored, so the 800 by 600 notice from just before survives.
    input.notifyResize(0, 600);
    input.addMouseWheel({0, 1});
    // Wheel steps within a frame add up, 1 + 2 = 3, just as the text pieces are joined in order.
    input.addMouseWheel({0, 2});
    EXPECT_EQ(input.text(), "冰火");
    EXPECT_EQ(input.resized(), (WindowSize{800, 600}));
    EXPECT_EQ(input.mouseWheel(), (Vec2{0, 3}));

    input.beginFrame();
    EXPECT_TRUE(input.text().empty());
    EXPECT_FALSE(input.resized());
    EXPECT_EQ(input.mouseWheel(), (Vec2{}));
}

}  // namespace
}  // namespace engine
