// The Animator run by the engine: poses, events, transitions, play(), and what stops it.
#include "anim_fixture.hpp"

#include "engine/core/log.hpp"

#include <gmock/gmock.h>

namespace engine {
namespace {

using testing::AnimFixture;
using testing::Face;
using testing::Tint;
using ::testing::ElementsAre;

// The time one engine.step() without an argument advances. Expected values are built from it, so
// they would all shift with a different default step.
constexpr float kFrame = 1.0f / 60.0f;

class AnimatorTest : public AnimFixture {
protected:
    // Clips are added before the controllers that use them, because a controller is refused when
    // one of its clips cannot be found. In "walk", x rises from 0 to 1 over one loop, so x equals
    // the fraction of the loop played. "jump" has an event exactly at its end.
    AnimatorTest() {
        addClip("idle", R"({ "length": 1, "loop": true })");
        addClip("walk", R"({ "length": 0.5, "loop": true,
            "curves": [ { "property": "localPosition.x", "keys": [ { "time": 0, "value": 0 }, { "time": 0.5, "value": 1 } ] } ],
            "events": [ { "time": 0, "operation": "Land" }, { "time": 0.25, "operation": "Hit", "int": 2 } ] })");
        addClip("jump", R"({ "length": 1,
            "curves": [ { "property": "localPosition.y", "keys": [ { "time": 0, "value": 0 }, { "time": 1, "value": 4 } ] } ],
            "events": [ { "time": 0.5, "operation": "Hit", "int": 1 }, { "time": 1, "operation": "Land" } ] })");
        addController("walker", R"({ "layers": [ { "states": [ { "name": "Walk", "clip": "walk" } ] } ] })");
        addController("jumper", R"({ "parameters": [ { "name": "Jump", "type": "trigger" } ],
            "layers": [ { "states": [
                { "name": "Idle", "clip": "idle",
                  "transitions": [ { "to": "Jump", "conditions": [ { "parameter": "Jump", "mode": "if" } ] } ] },
                { "name": "Jump", "clip": "jump", "transitions": [ { "to": "Idle", "exitTime": 1 } ] } ] } ] })");
    }

    /// Steps frames until `done` holds; the number of frames, or -1 after `limit`.
    template <typename Done>
    int framesUntil(Done done, int limit = 600) {
        // Counts from 1 and tests after the step, so the result is the number of frames run, the
        // one that satisfied the condition included. The limit turns a condition that never comes
        // true into -1 rather than an endless loop; 600 frames are 10 seconds.
        for (int frame = 1; frame <= limit; ++frame) {
            engine.step();
            if (done()) return frame;
        }
        return -1;
    }
};

TEST_F(AnimatorTest, PosesTransformColourSpriteAndActiveFlag) {
    // Covers the object itself (no path), a child ("Body") and a grandchild ("Body/Flag"). The
    // first rotation key is a step, so the angle jumps from 0 to 90 at 0.5 instead of turning
    // gradually.
    addClip("pose", R"({ "length": 1, "curves": [
        { "property": "localPosition.x", "keys": [ { "time": 0, "value": 0 }, { "time": 1, "value": 2 } ] },
        { "property": "localRotation", "keys": [ { "time": 0, "value": 0, "interpolation": "step" }, { "time": 0.5, "value": 90 } ] },
        { "property": "localScale.y", "keys": [ { "time": 0, "value": 1 }, { "time": 1, "value": 3 } ] },
        { "path": "Body", "property": "color.r", "keys": [ { "time": 0, "value": 1 }, { "time": 1, "value": 0 } ] },
        { "path": "Body", "property": "alpha", "keys": [ { "time": 0, "value": 1 }, { "time": 1, "value": 0.5 } ] },
        { "path": "Body", "property": "sprite", "keys": [ { "time": 0, "value": "a" }, { "time": 0.5, "value": "b" } ] },
        { "path": "Body/Flag", "property": "active", "keys": [ { "time": 0, "value": true }, { "time": 0.5, "value": false } ] } ] })");
    addController("poser", R"({ "layers": [ { "states": [ { "name": "Pose", "clip": "pose" } ] } ] })");
    Animator& animator = animated("poser");
    GameObject& hero = animator.gameObject();
    // The names matter: a curve's path is matched against the names of the children below the
    // animator's object.
    GameObject& body = engine.createObject("Body", &hero);
    GameObject& flag = engine.createObject("Flag", &body);
    Tint& tint = body.addComponent<Tint>();
    tint.color.g = 0.25f;
    Face& face = body.addComponent<Face>();

    struct Case {
        float normalizedTime;
        float x, rotation, scaleY, red, alpha;
        const char* sprite;
        bool flagActive;
    };
    // At 0.25, x is a quarter of 2, which is 0.5; scale y is 1 + 0.25 * 2 = 1.5; red is 0.75;
    // alpha is 1 - 0.25 * 0.5 = 0.875. The sprite and the flag hold their first keys until 0.5.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, "a", true},
        {0.25f, 0.5f, 0.0f, 1.5f, 0.75f, 0.875f, "a", true},
        {0.5f, 1.0f, 90.0f, 2.0f, 0.5f, 0.75f, "b", false},
        {1.0f, 2.0f, 90.0f, 3.0f, 0.0f, 0.5f, "b", false},
        {3.0f, 2.0f, 90.0f, 3.0f, 0.0f, 0.5f, "b", false},  // a non-looping clip holds its end
        {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, "a", true},    // and the inactive child comes back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.normalizedTime);
        // Giving a time enters the state again even though it is already playing. Without one, the
        // clip would just run on and the rows would not get their times.
        animator.play("Pose", 0, c.normalizedTime);
        engine.step();  // the entry frame shows the requested time
        EXPECT_FLOAT_EQ(hero.transform().localPosition().x, c.x);
        EXPECT_FLOAT_EQ(hero.transform().localRotation(), c.rotation);
        EXPECT_FLOAT_EQ(hero.transform().localScale().y, c.scaleY);
        // The clip has a curve for scale y alone, so x must keep its value.
        EXPECT_FLOAT_EQ(hero.transform().localScale().x, 1.0f);
        EXPECT_FLOAT_EQ(tint.color.r, c.red);
        EXPECT_FLOAT_EQ(tint.color.a, c.alpha);
        EXPECT_FLOAT_EQ(tint.color.g, 0.25f);  // channels without a curve are left alone
        EXPECT_EQ(face.sprite, c.sprite);
        EXPECT_EQ(flag.activeSelf(), c.flagActive);
    }
}

TEST_F(AnimatorTest, LoopingClipFiresItsEventsOnEveryLoop) {
    Animator& animator = animated("walker");
    engine.runFrames(70);  // entry frame, then 69 frames: 1.15 s of a 0.5 s loop
    // Land fires at 0, on entry, then Hit at 0.25, Land at 0.5, Hit at 0.75 and Land at 1.0. The
    // next Hit is due at 1.25, beyond the 1.15 s played.
    EXPECT_THAT(sink->calls, ElementsAre("Land", "Hit 2", "Land", "Hit 2", "Land"));
    // Normalized time counts whole loops as well: 1.15 s of a 0.5 s clip is 2.3, not 0.3.
    EXPECT_NEAR(animator.normalizedTime(), 69 * kFrame / 0.5f, 1e-4);
    EXPECT_NEAR(animator.transform().localPosition().x, 0.3f, 1e-4);  // 0.15 s into the third loop
}

TEST_F(AnimatorTest, LastEventOfANonLoopingClipFiresOnceWhateverTheFrameTime) {
    addController("once", R"({ "layers": [ { "states": [ { "name": "Jump", "clip": "jump" } ] } ] })");
    // The step sizes place the clip's end differently: 0.25 lands on it exactly, and a single step
    // of 10 would jump over the whole clip if it were not clamped.
    for (double frameSeconds : {1.0 / 3.0, 1.0 / 60.0, 0.25, 10.0 /* clamped to 1/3 s */}) {
        SCOPED_TRACE(frameSeconds);
        Animator& animator = animated("once");
        // Enough frames for 3 seconds plus the entry frame, three times the length of the clip, so
        // an event that repeats after the end would be counted. A step of 0.25 gives 12 + 1 = 13
        // frames.
        const int frames = static_cast<int>(3.0 / std::min(frameSeconds, 1.0 / 3.0)) + 1;
        for (int frame = 0; frame < frames; ++frame) engine.step(frameSeconds);
        EXPECT_EQ(sink->count("Land"), 1);
        EXPECT_EQ(sink->count("Hit 1"), 1);
        EXPECT_FLOAT_EQ(animator.transform().localPosition().y, 4.0f);
        // The next round makes a new object with a new sink, so its counts start at 0.
        engine.destroy(&animator.gameObject());
    }
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionThatTestsIt) {
    Animator& animator = animated("jumper");
    // Enters Idle first, so that the trigger is set while the state that tests it is current.
    engine.step();
    animator.setTrigger("Jump");
    // A trigger can be read like a bool, and it stays set until a transition takes it.
    EXPECT_TRUE(animator.getBool("Jump"));
    engine.step();
    EXPECT_TRUE(animator.isInState("Jump"));
    EXPECT_FALSE(animator.getBool("Jump"));

    // Jump has no transition that tests the trigger: it stays set and fires from Idle.
    animator.setTrigger("Jump");
    ASSERT_GT(framesUntil([&] { return animator.isInState("Idle"); }), 0);
    // A layer makes one transition per frame here: the frame that arrives in Idle does not also
    // test Idle's own transition, so the trigger survives until the next step.
    EXPECT_TRUE(animator.getBool("Jump"));
    engine.step();
    EXPECT_TRUE(animator.isInState("Jump"));
    EXPECT_FALSE(animator.getBool("Jump"));
}

TEST_F(AnimatorTest, ExitTimeTransitions) {
    Animator& animator = animated("jumper");
    // Called before the first step, so the animator starts in Jump and Idle is not entered first.
    animator.play("Jump");
    // The jump lasts 1 s; it leaves for Idle in the frame that reaches its end.
    const int frames = framesUntil([&] { return animator.isInState("Idle"); });
    EXPECT_EQ(frames, 61);  // the entry frame and 60 frames of 1/60 s
    // Leaving the state in the frame that reaches its end must not swallow the event placed at
    // that end.
    EXPECT_EQ(sink->count("Land"), 1);

    // On a looping state an exit time below 1 comes round every loop: a condition that
    // becomes true after the exit point waits for the next loop's.
    addClip("run", R"({ "length": 1, "loop": true })");
    // Run starts out true, so the "ifNot" condition fails and the state keeps looping until the
    // test clears it.
    addController("runner", R"({ "parameters": [ { "name": "Run", "type": "bool", "default": true } ],
        "layers": [ { "states": [
            { "name": "Run", "clip": "run", "transitions": [
                { "to": "Stop", "exitTime": 0.5, "conditions": [ { "parameter": "Run", "mode": "ifNot" } ] } ] },
            { "name": "Stop", "clip": "idle" } ] } ] })");
    Animator& runner = animated("runner", "runner");
    // Starts at 0.6, past the exit point at 0.5, so the next chance to leave comes at 1.5.
    runner.play("Run", 0, 0.6f);
    engine.step();
    runner.setBool("Run", false);
    float lastInRun = 0.0f;
    // Keeps the last time seen in Run, as the time read after the change belongs to Stop. Had the
    // transition fired at once, lastInRun would still be 0 and the lower bound would fail.
    ASSERT_GT(framesUntil([&] {
                  if (!runner.isInState("Run")) return true;
                  lastInRun = runner.normalizedTime();
                  return false;
              }),
              0);
    // The clip is 1 s long, so a frame adds kFrame to the normalized time. The last frame in Run
    // lies within one frame of 1.5; the second frame of margin absorbs rounding.
    EXPECT_GT(lastInRun, 1.5f - 2 * kFrame);
    EXPECT_LT(lastInRun, 1.5f);
}

TEST_F(AnimatorTest, AnyStateTransitions) {
    // Dead depends on a bool, which stays true once set, while Hurt depends on a trigger, which is
    // used up. That is why Dead forbids a transition to itself and Hurt can do without.
    addController("fighter", R"({ "parameters": [ { "name": "Hurt", "type": "trigger" }, { "name": "Dead", "type": "bool" } ],
        "layers": [ { "states": [
            { "name": "Idle", "clip": "idle" },
            { "name": "Hurt", "clip": "jump", "transitions": [ { "to": "Idle", "exitTime": 1 } ] },
            { "name": "Dead", "clip": "idle" } ],
          "anyStateTransitions": [
            { "to": "Dead", "canTransitionToSelf": false, "conditions": [ { "parameter": "Dead", "mode": "if" } ] },
            { "to": "Hurt", "conditions": [ { "parameter": "Hurt", "mode": "if" } ] } ] } ] })");
    Animator& animator = animated("fighter");
    engine.runFrames(5);
    animator.setTrigger("Hurt");
    engine.step();
    EXPECT_TRUE(animator.isInState("Hurt"));
    engine.runFrames(10);
    // The entry frame shows time 0, so ten more frames of a 1 s clip give 10 * kFrame.
    EXPECT_NEAR(animator.normalizedTime(), 10 * kFrame, 1e-5);

    animator.setTrigger("Hurt");  // from any state, the current one included: a restart
    engine.step();
    EXPECT_TRUE(animator.isInState("Hurt"));
    EXPECT_FLOAT_EQ(animator.normalizedTime(), 0.0f);

    animator.setBool("Dead", true);  // checked first, and never restarts itself
    engine.step();
    EXPECT_TRUE(animator.isInState("Dead"));
    engine.runFrames(30);
    EXPECT_TRUE(animator.isInState("Dead"));
    // The bool has been true in all of these frames. If the transition could re-enter Dead, the
    // time would be back at 0 on each of them.
    EXPECT_NEAR(animator.normalizedTime(), 30 * kFrame, 1e-5);
}

TEST_F(AnimatorTest, PlayPicksStateLayerAndTime) {
    addClip("stand", R"({ "length": 1, "curves": [ { "property": "localPosition.x", "keys": [ { "time": 0, "value": 5 } ] } ] })");
    // Each layer starts in its first state, as none names a default. Empty has no clip and writes
    // nothing, so the base layer's pose shows through until Stand plays.
    addController("layered", R"({ "layers": [
        { "name": "Base", "states": [ { "name": "Idle", "clip": "idle" }, { "name": "Walk", "clip": "walk" } ] },
        { "name": "Overlay", "states": [ { "name": "Empty" }, { "name": "Stand", "clip": "stand" } ] } ] })");
    Animator& animator = animated("layered");
    engine.step();
    EXPECT_EQ(animator.currentStateName(0), "Idle");
    EXPECT_EQ(animator.currentStateName(1), "Empty");

    // The time is a fraction of the clip, not seconds: 0.5 of the 0.5 s clip is 0.25 s, where x is
    // 0.5.
    animator.play("Walk", 0, 0.5f);
    engine.step();
    EXPECT_TRUE(animator.isInState("Walk", 0));
    EXPECT_FLOAT_EQ(animator.normalizedTime(0), 0.5f);
    EXPECT_FLOAT_EQ(animator.transform().localPosition().x, 0.5f);

    animator.play("Walk");  // already playing: keeps its time
    engine.step();
    // One frame adds kFrame / 0.5, because the clip is half a second long.
    EXPECT_NEAR(animator.normalizedTime(0), 0.5f + kFrame / 0.5f, 1e-5);
    animator.play("Walk", -1, 0.0f);  // a time restarts it
    engine.step();
    EXPECT_FLOAT_EQ(animator.normalizedTime(0), 0.0f);

    animator.play("Stand");  // layer -1: the first layer that has the state
    engine.step();
    EXPECT_EQ(animator.currentStateName(1), "Stand");
    EXPECT_EQ(animator.currentStateName(0), "Walk");
    EXPECT_FLOAT_EQ(animator.transform().localPosition().x, 5.0f);  // the later layer wins

    LogCapture capture;
    // Stand exists, but on layer 1: a named layer is not widened into a search of the others.
    // Layer 7 does not exist. Both calls warn and leave the current states as they were.
    animator.play("Stand", 0);
    animator.play("Walk", 7);
    EXPECT_TRUE(capture.contains("controller 'layered' has no state 'Stand'", LogLevel::Warning));
    EXPECT_TRUE(capture.contains("on layer 7", LogLevel::Warning));
    EXPECT_EQ(animator.currentStateName(0), "Walk");
}

TEST_F(AnimatorTest, ParametersByTypeWarnOncePerWrongName) {
    addController("params", R"({ "parameters": [
            { "name": "Grounded", "type": "bool", "default": true }, { "name": "Lives", "type": "int", "default": 3 },
            { "name": "Speed", "type": "float", "default": 1.5 }, { "name": "Go", "type": "trigger" } ],
        "layers": [ { "states": [ { "name": "Idle" } ] } ] })");
    Animator& animator = animated("params");
    // No frame has run yet. The parameters and their defaults can be read as soon as the
    // controller is named.
    EXPECT_TRUE(animator.getBool("Grounded"));
    EXPECT_EQ(animator.getInt("Lives"), 3);
    EXPECT_FLOAT_EQ(animator.getFloat("Speed"), 1.5f);
    animator.setInt("Lives", 2);
    animator.setFloat("Speed", 0.5f);
    animator.setTrigger("Go");
    animator.resetTrigger("Go");
    EXPECT_EQ(animator.getInt("Lives"), 2);
    EXPECT_FLOAT_EQ(animator.getFloat("Speed"), 0.5f);
    EXPECT_FALSE(animator.getBool("Go"));

    LogCapture capture;
    // Six wrong calls must give two warnings, one for each name. A caller that sets a misspelt
    // parameter in every frame would otherwise flood the log.
    for (int frame = 0; frame < 3; ++frame) {
        animator.setFloat("Sped", 1.0f);
        animator.setFloat("Lives", 1.0f);
    }
    EXPECT_EQ(capture.count(LogLevel::Warning), 2u);
    EXPECT_TRUE(capture.contains("has no parameter 'Sped'", LogLevel::Warning));
    EXPECT_TRUE(capture.contains("parameter 'Lives' is not a float", LogLevel::Warning));
    // A setter of the wrong type does not convert: the int keeps the 2 it was given earlier.
    EXPECT_EQ(animator.getInt("Lives"), 2);
}

TEST_F(AnimatorTest, DisabledAnimatorHoldsPoseAndTime) {
    struct Case {
        const char* name;
        // Switches the animator off and on in one of three ways: the component itself, its object,
        // or the parent of its object.
        std::function<void(Animator&, bool)> setEnabled;
    };
    const Case cases[] = {
        {"component", [](Animator& a, bool on) { a.setEnabled(on); }},
        {"object", [](Animator& a, bool on) { a.gameObject().setActive(on); }},
        {"parent", [](Animator& a, bool on) { a.gameObject().parent()->setActive(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The third case needs a parent to deactivate; the other two get one as well, so that all
        // run on the same setup.
        GameObject& parent = engine.createObject("parent");
        Animator& animator = animated("walker");
        animator.transform().setParent(&parent.transform(), false);
        engine.runFrames(10);
        const float time = animator.normalizedTime();
        const float x = animator.transform().localPosition().x;
        const std::size_t events = sink->calls.size();

        c.setEnabled(animator, false);
        // After 10 frames the loop is at 0.3. Twenty more would take it to about 0.97, past the
        // Hit at half the loop, so a running animator would change the time, the pose and the
        // number of events.
        engine.runFrames(20);
        EXPECT_FLOAT_EQ(animator.normalizedTime(), time);
        EXPECT_FLOAT_EQ(animator.transform().localPosition().x, x);
        EXPECT_EQ(sink->calls.size(), events);

        c.setEnabled(animator, true);
        engine.step();
        // One frame's worth and no more: the 20 frames spent disabled are not caught up.
        EXPECT_NEAR(animator.normalizedTime(), time + kFrame / 0.5f, 1e-5);  // resumes where it was
        engine.destroy(&parent);
        engine.step();
    }
}

TEST_F(AnimatorTest, TimeScaleZeroStopsNormalModeOnly) {
    Animator& normal = animated("walker", "normal");
    Animator& unscaled = animated("walker", "unscaled");
    // Both animators run the same clip, so the update mode is the one thing that can make them
    // differ.
    unscaled.updateMode = AnimatorUpdateMode::Unscaled;
    engine.runFrames(3);
    engine.time().setTimeScale(0.0f);
    // Read after the scale is set but before another frame runs, so both are still the times
    // reached at normal speed.
    const float normalTime = normal.normalizedTime();
    const float unscaledTime = unscaled.normalizedTime();
    engine.runFrames(12);
    EXPECT_FLOAT_EQ(normal.normalizedTime(), normalTime);
    EXPECT_NEAR(unscaled.normalizedTime(), unscaledTime + 12 * kFrame / 0.5f, 1e-5);
    // Of the first 3 frames one was the entry, so 2 + 12 = 14 frames count. That is about 0.47 of
    // a loop, still inside the first one, where x equals the normalized time.
    EXPECT_NEAR(unscaled.transform().localPosition().x, 14 * kFrame / 0.5f, 1e-5);
}

TEST_F(AnimatorTest, DestroyedTargetIsFoundAgain) {
    // The single key makes y a constant 7, so the value tells whether the body was written to,
    // whatever the time.
    addClip("sway", R"({ "length": 1, "loop": true,
        "curves": [ { "path": "Body", "property": "localPosition.y", "keys": [ { "time": 0, "value": 7 } ] } ] })");
    addController("sway", R"({ "layers": [ { "states": [ { "name": "Sway", "clip": "sway" } ] } ] })");
    Animator& animator = animated("sway");
    GameObject& hero = animator.gameObject();
    engine.destroy(&engine.createObject("Body", &hero));  // never seen: gone before the first pose
    GameObject& body = engine.createObject("Body", &hero);
    engine.step();
    EXPECT_FLOAT_EQ(body.transform().localPosition().y, 7.0f);

    engine.destroy(&body);
    // Runs a frame with no Body at all: the curve has nothing to drive, and the animator must
    // neither write to the destroyed object nor stop.
    engine.step();
    GameObject& replacement = engine.createObject("Body", &hero);
    // The replacement shares nothing but its name and parent with the old body, so the path has to
    // be looked up again rather than kept from the first time.
    engine.step();
    EXPECT_FLOAT_EQ(replacement.transform().localPosition().y, 7.0f);
}

// Event handlers reach back into the animator or its object; the update must notice.
TEST_F(AnimatorTest, EventHandlersMayChangeTheAnimator) {
    struct Case {
        const char* name;
        // Runs in the middle of the animator's update, while the event is being delivered; check
        // runs after the frames are done.
        std::function<void(Animator&)> onLand;
        std::function<void(Animator&)> check;
    };
    // Land is the event at time 0 and fires on the entry frame. Disabling or deactivating there
    // must therefore freeze the time at 0. The destroy row has no check, because afterwards there
    // is no animator to look at.
    const Case cases[] = {
        {"play", [](Animator& a) { a.play("Jump"); },
         [](Animator& a) { EXPECT_TRUE(a.isInState("Jump")); }},
        {"disable", [](Animator& a) { a.setEnabled(false); },
         [](Animator& a) { EXPECT_EQ(a.normalizedTime(), 0.0f); }},
        {"controller", [](Animator& a) { a.setController("jumper"); },
         [](Animator& a) { EXPECT_TRUE(a.isInState("Idle")); }},
        {"deactivate", [](Animator& a) { a.gameObject().setActive(false); },
         [](Animator& a) { EXPECT_EQ(a.normalizedTime(), 0.0f); }},
        {"destroy", [](Animator& a) { a.engine().destroy(&a.gameObject()); }, nullptr},
    };
    // Walk comes first and so is the starting state. There are no transitions, so Jump can be
    // reached through the handler alone.
    addController("walkjump", R"({ "layers": [ { "states": [
        { "name": "Walk", "clip": "walk" }, { "name": "Jump", "clip": "jump" } ] } ] })");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Animator& animator = animated("walkjump");
        // This handle becomes empty when the animator is destroyed, which lets the test ask about
        // it without touching the plain reference.
        Ref<Animator> handle = &animator;
        bool handled = false;
        // The callback refers to variables of this loop round, so its object is destroyed before
        // the round ends. The handled flag makes it act once, even if a later Land arrives.
        sink->onCall = [&](const std::string& call) {
            if (call != "Land" || handled) return;
            handled = true;
            c.onLand(animator);
        };
        // The first frame delivers the event, and the other two show that the animator carries on
        // properly from whatever the handler did.
        engine.runFrames(3);
        EXPECT_TRUE(handled);
        if (c.check) {
            ASSERT_TRUE(handle);
            c.check(animator);
            engine.destroy(&animator.gameObject());
        } else {
            EXPECT_FALSE(handle);
        }
        // One more frame after the object is gone, so the engine must cope with its absence before
        // the next case starts.
        engine.step();
    }
}

}  // namespace
}  // namespace engine
