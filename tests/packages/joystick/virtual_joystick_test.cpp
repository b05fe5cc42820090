/*
 * Checks how the virtual joystick turns keys, gamepad, on-screen controls and scripted values into
 * the Horizontal, Vertical and Jump axes. A table covers the combining rules on a fresh engine per
 * row, while the other tests drive the fixture frame by frame to check timing: when a reading is
 * fixed, how long a short press lasts and how a script advances. The order within a frame matters,
 * because input has to be set after the input frame begins and before the axes are first read.
 */
#include "packages/joystick/virtual_joystick.hpp"

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace packages {
namespace {

using engine::GamepadAxis;
using engine::GamepadButton;
using engine::Key;

class Joystick : public ::testing::Test {
protected:
    // Must stay declared before the two references, which are fetched from it during member
    // initialisation.
    engine::Engine engine;
    engine::Input& input = engine::Input::of(engine);
    VirtualJoystick& joystick = VirtualJoystick::of(engine);

    Joystick() { input.addGamepad(1, "pad"); }

    // One frame as the app runs it: a new input frame, events, then the engine frame.
    void frame(const std::function<void()>& events = {}) {
        // Beginning the input frame first makes the presses in events belong to this frame. The
        // default argument is an empty function, and calling that would throw, hence the check.
        input.beginFrame();
        if (events) events();
        engine.step();
    }
};

struct SourceCase {
    const char* name;
    std::function<void(engine::Input&, VirtualJoystick&)> set;
    float horizontal, vertical, jump;
};

TEST_F(Joystick, SourcesCombineIntoTheAxes) {
    // The stick rows fit a dead zone of 0.2 with the rest stretched to the full range: 0.19 reads
    // 0, and 0.6 reads (0.6 - 0.2) / (1 - 0.2) = 0.5.
    const SourceCase cases[] = {
        {"nothing", [](auto&, auto&) {}, 0, 0, 0},
        {"right arrow", [](auto& in, auto&) { in.setKey(Key::RightArrow, true); }, 1, 0, 0},
        {"A key", [](auto& in, auto&) { in.setKey(Key::A, true); }, -1, 0, 0},
        {"left and right cancel",
         [](auto& in, auto&) {
             in.setKey(Key::LeftArrow, true);
             in.setKey(Key::D, true);
         },
         0, 0, 0},
        {"stick inside the dead zone", [](auto& in, auto&) { in.setGamepadAxis(1, GamepadAxis::LeftX, 0.19f); }, 0, 0, 0},
        {"stick past the dead zone is rescaled",
         [](auto& in, auto&) { in.setGamepadAxis(1, GamepadAxis::LeftX, 0.6f); }, 0.5f, 0, 0},
        {"stick fully left", [](auto& in, auto&) { in.setGamepadAxis(1, GamepadAxis::LeftX, -1.0f); }, -1, 0, 0},
        {"stick up", [](auto& in, auto&) { in.setGamepadAxis(1, GamepadAxis::LeftY, 0.6f); }, 0, 0.5f, 0},
        {"d-pad right", [](auto& in, auto&) { in.setGamepadButton(1, GamepadButton::DPadRight, true); }, 1, 0, 0},
        {"right key against a half-left stick",
         [](auto& in, auto&) {
             // Opposite pushes are added after the strongest on each side is found: the key gives
             // 1, the stick at -0.6 gives -0.5, and the sum is 0.5.
             in.setKey(Key::RightArrow, true);
             in.setGamepadAxis(1, GamepadAxis::LeftX, -0.6f);
         },
         0.5f, 0, 0},
        {"strongest push wins, not the sum",
         [](auto&, auto& j) {
             // Pushes in the same direction do not add up: 0.3 and 0.8 give 0.8, where a sum would
             // reach 1.1 and be clamped to 1.
             j.setOnScreenHorizontal(0.3f);
             j.setScriptedAxis(Axis::Horizontal, 0.8f);
         },
         0.8f, 0, 0},
        {"on-screen out of range", [](auto&, auto& j) { j.setOnScreenHorizontal(3.0f); }, 1, 0, 0},
        {"on-screen NaN", [](auto&, auto& j) { j.setOnScreenHorizontal(std::nanf("")); }, 0, 0, 0},
        {"space", [](auto& in, auto&) { in.setKey(Key::Space, true); }, 0, 0, 1},
        {"W jumps and points up", [](auto& in, auto&) { in.setKey(Key::W, true); }, 0, 1, 1},
        {"south button", [](auto& in, auto&) { in.setGamepadButton(1, GamepadButton::South, true); }, 0, 0, 1},
        {"key tapped between frames",
         [](auto& in, auto&) {
             in.setKey(Key::Space, true);
             in.setKey(Key::Space, false);
         },
         0, 0, 1},
        {"on-screen jump", [](auto&, auto& j) { j.setOnScreenJump(true); }, 0, 0, 1},
        {"scripted jump rounds", [](auto&, auto& j) { j.setScriptedAxis(Axis::Jump, 0.7f); }, 0, 0, 1},
    };
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine per row keeps held keys and already read axes of one case out of the next.
        engine::Engine fresh;
        engine::Input& in = engine::Input::of(fresh);
        VirtualJoystick& j = VirtualJoystick::of(fresh);
        in.addGamepad(1, "pad");
        c.set(in, j);
        EXPECT_FLOAT_EQ(j.getAxisRaw("Horizontal"), c.horizontal);
        EXPECT_FLOAT_EQ(j.getAxisRaw("Vertical"), c.vertical);
        EXPECT_FLOAT_EQ(j.getAxisRaw("Jump"), c.jump);
    }
}

TEST_F(Joystick, AxesHoldForTheFrameAndAShortOnScreenPressCountsOnce) {
    frame();
    EXPECT_EQ(joystick.axis(Axis::Horizontal), 0.0f);
    joystick.setOnScreenHorizontal(-1.0f);
    // The first read fixes the axis for the frame, so the push set after it shows only after the
    // next step.
    EXPECT_EQ(joystick.axis(Axis::Horizontal), 0.0f) << "same frame keeps what it read first";
    frame();
    EXPECT_EQ(joystick.axis(Axis::Horizontal), -1.0f);

    joystick.setOnScreenJump(true);
    joystick.setOnScreenJump(false);  // released before anyone read it
    frame();
    EXPECT_EQ(joystick.axis(Axis::Jump), 1.0f);
    // The short press was used up by the frame before, so it must not be seen twice.
    frame();
    EXPECT_EQ(joystick.axis(Axis::Jump), 0.0f);
}

TEST_F(Joystick, UnknownAxisReadsZeroWithOneWarningPerName) {
    engine::LogCapture capture;
    // With the arrow held, Horizontal would read 1. A zero for "horizontal" therefore shows that
    // names are matched with their case.
    input.setKey(Key::RightArrow, true);
    EXPECT_EQ(joystick.getAxisRaw("horizontal"), 0.0f);
    EXPECT_EQ(joystick.getAxisRaw("horizontal"), 0.0f);
    EXPECT_EQ(joystick.getAxisRaw("Fire1"), 0.0f);
    // Three reads but two names, so the repeated "horizontal" adds no second warning.
    EXPECT_EQ(capture.count(engine::LogLevel::Warning), 2u);
    EXPECT_TRUE(capture.contains("unknown axis 'horizontal'", engine::LogLevel::Warning));
    EXPECT_FALSE(joystick.setScriptedAxis("Run", 1.0f));
}

TEST_F(Joystick, ScriptPlaysFromTheNextFrameAndHoldsValues) {
    std::string error;
    std::optional<InputScript> script = InputScript::parse("0 Horizontal 1\n2 Jump 1\n3 Jump 0\n3 Horizontal -0.5\n", "s", error);
    ASSERT_TRUE(script) << error;
    frame();  // some frames before the script starts
    // Script frame 0 is the next frame to run, not the engine's first one.
    joystick.play(*script);
    std::vector<std::pair<float, float>> seen;
    for (int i = 0; i < 5; ++i) {
        frame();
        seen.emplace_back(joystick.axis(Axis::Horizontal), joystick.axis(Axis::Jump));
    }
    // Script frame 1 has no line and holds the 1 from frame 0; frame 3 changes both axes at once.
    // Frame 4 lies past the last event and still reads -0.5, so the values stay even though the
    // script no longer counts as playing.
    const std::vector<std::pair<float, float>> expected = {{1, 0}, {1, 0}, {1, 1}, {-0.5f, 0}, {-0.5f, 0}};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(joystick.isPlaying());
}

}  // namespace
}  // namespace packages
