// Clip and controller files: curve evaluation, event windows, and the messages for malformed
// files (file, JSON pointer, reason).
#include "engine/anim/animation_clip.hpp"
#include "engine/anim/animator_controller.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// Reports the parser's message as a non-fatal failure and still returns the null pointer, so
// callers assert on the result before they use it.
std::shared_ptr<AnimationClip> parseClip(std::string_view text) {
    std::string error;
    auto clip = AnimationClip::parse("anim/test.clip.json", text, error);
    EXPECT_TRUE(clip) << error;
    return clip;
}

// A key's interpolation governs the stretch that follows it. The key at 0 has none given and runs
// linearly to 10, so time 0.5 yields 5. The key at 1 is a step, so 1.99 still yields 10 although
// the next key is 20.
TEST(AnimationCurve, LinearAndStepKeys) {
    auto clip = parseClip(R"({ "curves": [ { "property": "localPosition.x", "keys": [
        { "time": 0, "value": 0 },
        { "time": 1, "value": 10, "interpolation": "step" },
        { "time": 2, "value": 20 },
        { "time": 2, "value": 30 },
        { "time": 3, "value": 40 } ] } ] })");
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length(), 3.0f);  // the last key
    // The checked at() throws when the target or the curve is absent, which fails the test instead
    // of reading past the end.
    const AnimationCurve& curve = clip->targets().at(0).curves.at(0);
    struct Case {
        float time;
        float value;
    };
    // Before the first key the first value holds, so -1 yields 0. At time 2 the later of the two
    // keys wins, and the following stretch starts from it: 2.5 is halfway from 30 to 40, hence 35.
    const Case cases[] = {
        {-1.0f, 0.0f},  {0.0f, 0.0f},  {0.5f, 5.0f},   // linear towards the step key
        {1.0f, 10.0f},  {1.99f, 10.0f},                // a step key holds until the next key
        {2.0f, 30.0f},                                 // two keys at one time: a jump
        {2.5f, 35.0f},  {3.0f, 40.0f}, {9.0f, 40.0f},  // the last value holds after the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_FLOAT_EQ(curve.evaluate(c.time), c.value);
    }
}

// Sprite names and flags have no values in between, so "linear" on such a key is accepted but
// changes nothing.
TEST(AnimationCurve, SpriteAndActiveKeysAlwaysHold) {
    auto clip = parseClip(R"({ "length": 1, "curves": [
        { "path": "Body", "property": "sprite", "keys": [
            { "time": 0, "value": "a" }, { "time": 0.5, "value": "b", "interpolation": "linear" },
            { "time": 0.75, "value": "a" } ] },
        { "path": "Body", "property": "active", "keys": [
            { "time": 0, "value": false }, { "time": 1, "value": true, "interpolation": "linear" } ] } ] })");
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->targets().size(), 1u);  // both curves drive one object
    const ClipTarget& body = clip->targets()[0];
    EXPECT_TRUE(body.animatesSprite);
    // Just before the key at 0.5 the first name still shows. The key at 0.75 then returns to "a",
    // so a name may occur more than once in a curve.
    EXPECT_EQ(body.curves[0].spriteAt(0.49f), "a");
    EXPECT_EQ(body.curves[0].spriteAt(0.6f), "b");
    EXPECT_EQ(body.curves[0].spriteAt(0.8f), "a");
    // A flag is read through the numeric evaluate(), with false as 0. Interpolated, this point
    // would be 0.99; held, it stays 0 until the key at 1.
    EXPECT_FLOAT_EQ(body.curves[1].evaluate(0.99f), 0.0f);
}

// Which events a playback window passes: every loop of a looping clip; a non-looping clip's
// window stops at its end, so the last event fires once however long the step.
TEST(AnimationClip, EventWindows) {
    // The looping clip has an event at its very start and the other one at its very end, the two
    // places where a window could miss an event or fire it twice.
    auto looping = parseClip(R"({ "length": 1, "loop": true, "events": [
        { "time": 0, "operation": "Start" }, { "time": 0.5, "operation": "Mid" } ] })");
    auto once = parseClip(R"({ "length": 1, "events": [
        { "time": 0.5, "operation": "Mid" }, { "time": 1, "operation": "End" } ] })");
    ASSERT_TRUE(looping && once);
    struct Case {
        const char* name;
        // A borrowed pointer: the two shared pointers above own the clips and outlive the table.
        const AnimationClip* clip;
        // Playback times run on across loops instead of wrapping, so 2.6 in a clip of length 1
        // means 0.6 into the third loop.
        double from, to;
        // A window leaves out its start and includes its end, so adjoining windows never fire an
        // event twice. This flag adds the start, which playback needs on entry, when no earlier
        // window could have covered time 0.
        bool inclusive;
        std::vector<std::string> fired;
    };
    // The window from 0.9 to 2.6 passes 1.0, 1.5, 2.0 and 2.5, hence Start, Mid, Start, Mid. For
    // the non-looping clip, 0.9 to 1.33 passes the end at 1.0 and fires End; the next window
    // begins beyond it and fires nothing.
    const Case cases[] = {
        {"entry fires the start", looping.get(), 0.0, 0.0, true, {"Start"}},
        {"the start does not fire twice", looping.get(), 0.0, 0.25, false, {}},
        {"the wrap fires the next loop's start", looping.get(), 0.25, 1.0, false, {"Mid", "Start"}},
        {"several loops in one window", looping.get(), 0.9, 2.6, false, {"Start", "Mid", "Start", "Mid"}},
        {"the last event in a long step", once.get(), 0.9, 1.33, false, {"End"}},
        {"nothing after the end", once.get(), 1.33, 1.66, false, {}},
        {"a window from before the start", once.get(), 0.0, 5.0, true, {"Mid", "End"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> fired;
        c.clip->forEachEvent(c.from, c.to, c.inclusive, [&](const AnimationEvent& event) {
            fired.push_back(event.operation);
            // Returning true keeps the walk going; the rows that expect several events depend on
            // it.
            return true;
        });
        EXPECT_EQ(fired, c.fired);
    }
}

// The events are out of time order in the text on purpose. Hit at 0.1 moves to the front, while
// Say and Scale share 0.2 and keep the order in which they were written.
TEST(AnimationClip, EventArguments) {
    auto clip = parseClip(R"({ "events": [
        { "time": 0.2, "operation": "Say", "text": "hi" }, { "time": 0.1, "operation": "Hit", "int": 3 },
        { "time": 0.2, "operation": "Scale", "float": 1.5 }, { "time": 0.3, "operation": "Land" } ] })");
    ASSERT_TRUE(clip);
    const auto& events = clip->events();
    ASSERT_EQ(events.size(), 4u);  // by time, ties in file order
    EXPECT_EQ(events[0].argument, OperationArgument(3));
    EXPECT_EQ(events[1].argument, OperationArgument(std::string("hi")));
    EXPECT_EQ(events[2].argument, OperationArgument(1.5f));
    // An event without "int", "float" or "text" carries a default-constructed argument, which
    // differs from a zero or an empty text.
    EXPECT_EQ(events[3].argument, OperationArgument());
    // No "length" is given and there are no curves, so the last event, at 0.3, sets it.
    EXPECT_FLOAT_EQ(clip->length(), 0.3f);
}

// Pairs a file's text with the complete message expected for it. The comparison is exact, so
// rewording a parser message means changing the table too.
struct BadFile {
    const char* text;
    const char* error;
};

TEST(AnimationClip, MalformedFilesNameTheFileAndPointer) {
    // Indices in a pointer count from 0, so /curves/0/keys/1/time is the second key of the first
    // curve. Text that is not JSON has no pointer and gets a byte position instead: the last text
    // is 15 characters long, so byte 16 is where the input ran out. The row with 'localPos.x' also
    // has no keys, which shows that the property name is checked first. "color.a" and "alpha" are
    // one channel under two names, so together they count as a duplicate.
    const BadFile cases[] = {
        {R"([1, 2])", "anim/bad.clip.json: /: expected an object"},
        {R"({ "lenght": 1 })", "anim/bad.clip.json: /lenght: unknown key"},
        {R"({ "curves": [ { "property": "localPos.x", "keys": [] } ] })",
         "anim/bad.clip.json: /curves/0/property: unknown property 'localPos.x'"},
        {R"({ "curves": [ { "property": "alpha", "keys": [] } ] })",
         "anim/bad.clip.json: /curves/0/keys: a curve needs at least one key"},
        {R"({ "curves": [ { "property": "alpha", "keys": [ { "time": 1, "value": 0 }, { "time": 0.5, "value": 1 } ] } ] })",
         "anim/bad.clip.json: /curves/0/keys/1/time: keys must be in time order"},
        {R"({ "curves": [ { "property": "alpha", "keys": [ { "time": -1, "value": 0 } ] } ] })",
         "anim/bad.clip.json: /curves/0/keys/0/time: must not be negative"},
        {R"({ "curves": [ { "property": "alpha", "keys": [ { "time": 0, "value": "x" } ] } ] })",
         "anim/bad.clip.json: /curves/0/keys/0/value: expected a number"},
        {R"({ "curves": [ { "property": "sprite", "keys": [ { "time": 0, "value": 3 } ] } ] })",
         "anim/bad.clip.json: /curves/0/keys/0/value: expected a sprite name"},
        {R"({ "curves": [ { "property": "alpha", "keys": [ { "time": 0, "value": 1, "interpolation": "cubic" } ] } ] })",
         "anim/bad.clip.json: /curves/0/keys/0/interpolation: expected \"linear\" or \"step\""},
        {R"({ "curves": [ { "property": "color.a", "keys": [ { "time": 0, "value": 1 } ] },
                          { "property": "alpha", "keys": [ { "time": 0, "value": 1 } ] } ] })",
         "anim/bad.clip.json: /curves/1/property: this property of '' already has a curve"},
        {R"({ "length": 1, "events": [ { "time": 2, "operation": "Land" } ] })",
         "anim/bad.clip.json: /events/0/time: after the end of the clip"},
        {R"({ "events": [ { "time": 0, "operation": "Hit", "int": 1, "text": "a" } ] })",
         "anim/bad.clip.json: /events/0: an event takes one of \"int\", \"float\" or \"text\""},
        {R"({ "events": [ { "time": 0, "operation": "Hit", "int": 1.5 } ] })",
         "anim/bad.clip.json: /events/0/int: expected an integer in range"},
        {R"({ "loop": true })", "anim/bad.clip.json: /loop: a looping clip needs a positive length"},
        {R"({ "length": 1e99 })", "anim/bad.clip.json: /length: expected a finite number"},
        {R"({ "length": 1, )", "anim/bad.clip.json: byte 16: not valid JSON"},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.text);
        // Fresh for each row, so a message left by an earlier row cannot satisfy this one.
        std::string error;
        EXPECT_FALSE(AnimationClip::parse("anim/bad.clip.json", c.text, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(AnimatorController, MalformedFilesNameTheFileAndPointer) {
    auto idle = parseClip(R"({ "length": 1 })");
    // Stands in for the library: it knows "idle" alone and gives a reason for the rest. The parser
    // puts that reason at the end of its own message, as the row with clip 'walk' expects.
    AnimatorController::ClipLookup clips = [&](std::string_view name, std::string& error) {
        if (name == "idle") return std::shared_ptr<const AnimationClip>(idle);
        error = "no such clip";
        return std::shared_ptr<const AnimationClip>();
    };
    // Several rows pair a bad parameter with an empty layer list and expect the parameter's
    // message, so parameters are checked before layers. Other rows have states without a clip and
    // fail elsewhere, so a clip is optional. The 'Rnu' row gives an exit time so that the unknown
    // target is its one fault; without conditions or an exit time a transition is rejected in its
    // own right.
    const BadFile cases[] = {
        {R"({ "layers": [] })", "anim/bad.controller.json: /layers: a controller needs at least one layer"},
        {R"({ "layers": [ { "states": [ { "name": "Idle", "clip": "walk" } ] } ] })",
         "anim/bad.controller.json: /layers/0/states/0/clip: clip 'walk' is not available: no such clip"},
        {R"({ "layers": [ { "states": [ { "name": "Idle" }, { "name": "Idle" } ] } ] })",
         "anim/bad.controller.json: /layers/0/states/1/name: duplicate state 'Idle'"},
        {R"({ "layers": [ { "defaultState": "Run", "states": [ { "name": "Idle" } ] } ] })",
         "anim/bad.controller.json: /layers/0/defaultState: no state 'Run'"},
        {R"({ "layers": [ { "states": [ { "name": "Idle", "speed": -1 } ] } ] })",
         "anim/bad.controller.json: /layers/0/states/0/speed: must not be negative"},
        {R"({ "layers": [ { "states": [ { "name": "Idle", "transitions": [ { "to": "Rnu", "exitTime": 1 } ] } ] } ] })",
         "anim/bad.controller.json: /layers/0/states/0/transitions/0/to: no state 'Rnu' in this layer"},
        {R"({ "layers": [ { "states": [ { "name": "Idle", "transitions": [ { "to": "Idle" } ] } ] } ] })",
         "anim/bad.controller.json: /layers/0/states/0/transitions/0: a transition needs conditions or an exit time"},
        {R"({ "layers": [ { "states": [ { "name": "Idle" } ],
                            "anyStateTransitions": [ { "to": "Idle", "conditions": [ { "parameter": "Go", "mode": "if" } ] } ] } ] })",
         "anim/bad.controller.json: /layers/0/anyStateTransitions/0/conditions/0/parameter: no parameter 'Go'"},
        {R"({ "parameters": [ { "name": "Go", "type": "trigger" } ],
              "layers": [ { "states": [ { "name": "Idle", "transitions": [
                  { "to": "Idle", "conditions": [ { "parameter": "Go", "mode": "ifNot" } ] } ] } ] } ] })",
         "anim/bad.controller.json: /layers/0/states/0/transitions/0/conditions/0/mode: a trigger takes \"if\""},
        {R"({ "parameters": [ { "name": "Speed", "type": "float" } ],
              "layers": [ { "states": [ { "name": "Idle", "transitions": [
                  { "to": "Idle", "conditions": [ { "parameter": "Speed", "mode": "greater" } ] } ] } ] } ] })",
         "anim/bad.controller.json: /layers/0/states/0/transitions/0/conditions/0/threshold: missing"},
        {R"({ "parameters": [ { "name": "Speed", "type": "number" } ], "layers": [] })",
         "anim/bad.controller.json: /parameters/0/type: expected \"bool\", \"int\", \"float\" or \"trigger\""},
        {R"({ "parameters": [ { "name": "Count", "type": "int", "default": 0.5 } ], "layers": [] })",
         "anim/bad.controller.json: /parameters/0/default: expected an integer in range"},
        {R"({ "parameters": [ { "name": "Go", "type": "bool" }, { "name": "Go", "type": "int" } ], "layers": [] })",
         "anim/bad.controller.json: /parameters/1/name: duplicate parameter 'Go'"},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(AnimatorController::parse("anim/bad.controller.json", c.text, clips, error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace engine
