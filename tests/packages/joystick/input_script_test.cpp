/*
 * Checks the text format for joystick input from both ends: parsing it into events, and recording
 * live input to a file that plays back identically. Parsing and opening report failure through an
 * error string, so the tests check both the empty result and the message. The last test ties the
 * parts together: a recorder writes axis changes while an engine runs, the script is loaded from
 * that file, and a second engine plays it while recording again. Both the values seen and the file
 * bytes must match.
 */
#include "packages/joystick/input_recorder.hpp"
#include "packages/joystick/input_script.hpp"
#include "packages/joystick/virtual_joystick.hpp"

#include "engine/input/input.hpp"
#include "engine/store/store_test_support.hpp"

#include <gtest/gtest.h>

#include <string>

namespace packages {
namespace {

TEST(InputScript, ReadsCommentsBlanksTabsAndWindowsLineEnds) {
    std::string error;
    // The text mixes CRLF and LF, has a blank line and a trailing comment, and ends without a
    // newline. The two events on frame 5 must keep their order from the text.
    std::optional<InputScript> script = InputScript::parse(
        "# recorded\r\n\n  0\tHorizontal  1   # hold right\r\n5 Jump 1\n5 Vertical -0.25\n9 Jump 0", "run.txt", error);
    ASSERT_TRUE(script) << error;
    const std::vector<InputEvent> expected = {
        {0, Axis::Horizontal, 1.0f}, {5, Axis::Jump, 1.0f}, {5, Axis::Vertical, -0.25f}, {9, Axis::Jump, 0.0f}};
    EXPECT_EQ(script->events(), expected);
}

TEST(InputScript, BadLinesAreRejectedWithTheirLineNumber) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"0 Horizontal", "run.txt:1: expected '<frame> <axis> <value>'"},
        {"0 Horizontal 1 extra", "run.txt:1: expected '<frame> <axis> <value>', found more fields"},
        {"# ok\nx Horizontal 1", "run.txt:2: frame must be a whole number from 0, found 'x'"},
        {"-3 Horizontal 1", "run.txt:1: frame must be a whole number from 0"},
        {"1.5 Horizontal 1", "run.txt:1: frame must be a whole number"},
        {"99999999999999999999 Jump 1", "run.txt:1: frame must be a whole number"},
        {"0 horizontal 1", "run.txt:1: unknown axis 'horizontal' (expected Horizontal, Vertical or Jump)"},
        {"0 Horizontal 1.5", "run.txt:1: Horizontal takes a number from -1 to 1, found '1.5'"},
        {"0 Vertical nan", "run.txt:1: Vertical takes a number from -1 to 1, found 'nan'"},
        {"0 Horizontal 1x", "run.txt:1: Horizontal takes a number from -1 to 1, found '1x'"},
        {"0 Jump 0.5", "run.txt:1: Jump takes 0 or 1, found '0.5'"},
        {"5 Jump 1\n\n4 Jump 0", "run.txt:3: frame 4 comes after frame 5; frames must not go backwards"},
        {"0 \x01\xff\xfe 1", "run.txt:1: unknown axis '\?\?\?'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(InputScript::parse(c.text, "run.txt", error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // Embedded NUL bytes are part of the text, not its end.
    std::string error;
    // The explicit length of 9 carries the view past the NUL. Built from the literal alone it
    // would end at "0 Ju" and fail for a missing value instead.
    EXPECT_FALSE(InputScript::parse(std::string_view("0 Ju\0mp 1", 9), "run.txt", error));
    EXPECT_NE(error.find("unknown axis 'Ju?mp'"), std::string::npos) << error;
}

TEST(InputScript, UnreadableFilesAndRecordersReportThePath) {
    engine::store_test::TempDir dir;
    std::string error;
    EXPECT_FALSE(InputScript::load(dir.path() / "missing.txt", error));
    EXPECT_NE(error.find("missing.txt: not a readable file"), std::string::npos) << error;
    EXPECT_FALSE(InputScript::load(dir.path(), error));

    // A directory stands in for a path that cannot be opened for writing; the recorder then comes
    // back as a null pointer.
    EXPECT_EQ(InputRecorder::open(dir.path(), error), nullptr);
    EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
}

// Records live keyboard input, then replays the file in a fresh engine: the game sees the
// same axes on the same frames, and recording the replay gives the same file.
TEST(InputScript, RecordingReplaysExactlyWhatTheGameSaw) {
    engine::store_test::TempDir dir;
    const auto livePath = dir.path() / "live.txt";
    const auto replayPath = dir.path() / "replay.txt";
    std::string error;

    using Seen = std::vector<std::array<float, 3>>;
    auto readAll = [](VirtualJoystick& j) {
        return std::array<float, 3>{j.axis(Axis::Horizontal), j.axis(Axis::Vertical), j.axis(Axis::Jump)};
    };

    Seen live;
    {
        engine::Engine engine;
        engine::Input& input = engine::Input::of(engine);
        VirtualJoystick& joystick = VirtualJoystick::of(engine);
        // Frames run before recording starts, so the file must count from the first recorded frame
        // and not from the engine's own start.
        engine.runFrames(3);
        joystick.startRecording(InputRecorder::open(livePath, error));
        ASSERT_TRUE(joystick.isRecording()) << error;
        for (int f = 0; f < 8; ++f) {
            input.beginFrame();
            if (f == 1) input.setKey(engine::Key::RightArrow, true);
            if (f == 3) {
                // The key is already up when the engine steps, yet the press must count for this
                // frame. It gives the two lines "3 Jump 1" and "4 Jump 0".
                input.setKey(engine::Key::Space, true);  // a tap within one frame
                input.setKey(engine::Key::Space, false);
            }
            if (f == 5) joystick.setOnScreenVertical(-0.35f);
            if (f == 6) input.setKey(engine::Key::RightArrow, false);
            engine.step();
            live.push_back(readAll(joystick));
        }
        // Stop before the file is read back below; the result tells whether the recording
        // succeeded.
        EXPECT_TRUE(joystick.stopRecording());
    }
    // Only changes are written: eight frames give five event lines. Frame 0 has all axes at zero
    // and leaves no line, and the right arrow held from frame 1 to 5 appears once at 1 and once at
    // 0.
    EXPECT_EQ(engine::store_test::readBytes(livePath),
              "# Recorded input: <frame> <axis> <value>; frame 0 is the first recorded frame\n"
              "1 Horizontal 1\n3 Jump 1\n4 Jump 0\n5 Vertical -0.35\n6 Horizontal 0\n");

    std::optional<InputScript> script = InputScript::load(livePath, error);
    ASSERT_TRUE(script) << error;
    Seen replayed;
    {
        engine::Engine engine;
        VirtualJoystick& joystick = VirtualJoystick::of(engine);
        // Play and record both begin before the first step, so frame 0 of the script and frame 0
        // of the new recording are the same frame. A step between the two calls would shift the
        // second file against the first.
        joystick.play(*script);
        joystick.startRecording(InputRecorder::open(replayPath, error));
        for (int f = 0; f < 8; ++f) {
            engine.step();
            replayed.push_back(readAll(joystick));
        }
    }
    // The floats are compared exactly, so a value such as -0.35 has to survive being written as
    // text and parsed again. The replay engine has left its scope by now, before its file is read.
    EXPECT_EQ(replayed, live);
    EXPECT_EQ(engine::store_test::readBytes(replayPath), engine::store_test::readBytes(livePath));
}

}  // namespace
}  // namespace packages
