/*
 * Runs coroutines on a real engine and checks the frame at which each wait resumes and what stops
 * a routine early. A component stores its steps stamped with the frame number, and the tests
 * compare that list with the expected one. The table-driven cases cover the kinds of wait, while
 * the separate tests cover stopping by handle, disabling, deactivation and destruction. Frames
 * advance by 1/60 s, which is what turns seconds into the expected frame numbers.
 */
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

// Runs a routine factory on a fresh component and records the frame at which each step ran.
class Runner : public Component {
public:
    std::vector<std::string> steps;
    // Stamps with the current frame count, so a note made after one step reads "begin@1".
    void note(const std::string& what) {
        steps.push_back(what + "@" + std::to_string(engine().time().frameCount()));
    }
};

// One row of the table: the routine to start, the time scale it runs under, how many frames
// follow, and the exact notes expected.
struct WaitCase {
    const char* name;
    float timeScale;
    std::function<Routine(Runner&)> routine;
    int frames;
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of raw
// bytes.
void PrintTo(const WaitCase& value, std::ostream* out) { *out << value.name; }

class RoutineWaits : public ::testing::TestWithParam<WaitCase> {};

TEST_P(RoutineWaits, ResumeAtTheExpectedFrame) {
    Engine engine;
    Runner& runner = engine.createObject("runner").addComponent<Runner>();
    engine.time().setTimeScale(GetParam().timeScale);
    // This step makes frame 1 current before the routine starts. Code ahead of the first wait runs
    // inside startRoutine, hence "begin@1"; the frames run below are numbered from 2.
    engine.step();
    runner.startRoutine(GetParam().routine(runner));
    engine.runFrames(GetParam().frames);
    EXPECT_EQ(runner.steps, GetParam().expected);
}

// The lambda at the end turns the case name into the test name, so names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Engine, RoutineWaits,
    ::testing::Values(
        WaitCase{"ScaledSecondWaitsSixtyFrames", 1.0f,
                 [](Runner& r) -> Routine {
                     r.note("begin");
                     // 1 s is 60 frames of 1/60 s, counted from frame 1, so it resumes at frame
                     // 61.
                     co_await waitSeconds(1.0);
                     r.note("after 1s");
                 },
                 80, {"begin@1", "after 1s@61"}},
        WaitCase{"ScaledSecondNeverResumesWhilePaused", 0.0f,
                 [](Runner& r) -> Routine {
                     // At time scale 0 scaled time stands still, so 200 frames bring the wait no
                     // closer to its end.
                     co_await waitSeconds(1.0);
                     r.note("resumed");
                 },
                 200, {}},
        WaitCase{"RealSecondResumesWhilePaused", 0.0f,
                 [](Runner& r) -> Routine {
                     co_await waitRealSeconds(1.0);
                     r.note("resumed");
                 },
                 80, {"resumed@61"}},
        WaitCase{"NextFrameAndEndOfFrame", 1.0f,
                 [](Runner& r) -> Routine {
                     // Started between frames 1 and 2, so the next end of frame belongs to frame
                     // 2. The waits that follow resume at 3 and 4.
                     co_await endOfFrame();
                     r.note("end");
                     co_await nextFrame();
                     r.note("next");
                     co_await nextFrame();
                     r.note("next");
                 },
                 5, {"end@2", "next@3", "next@4"}},
        WaitCase{"FixedStepsRunAtFiftyHertz", 1.0f,
                 [](Runner& r) -> Routine {
                     for (int i = 0; i < 3; ++i) {
                         co_await nextFixedStep();
                         r.note("step");
                     }
                 },
                 10,
                 // Steps fall due at 0.02, 0.04, 0.06 s: frames 2, 3 and 4 (1/60 s each).
                 {"step@2", "step@3", "step@4"}},
        WaitCase{"ConditionAndNestedRoutine", 1.0f,
                 [](Runner& r) -> Routine {
                     // The runner comes in as a parameter because parameters are copied into the
                     // coroutine frame, whereas captures stay in the lambda object.
                     auto inner = [](Runner& runner) -> Routine {
                         co_await nextFrame();
                         runner.note("inner");
                     };
                     co_await waitUntil([&r] { return r.engine().time().frameCount() >= 4; });
                     r.note("condition");
                     // The inner routine finishes at frame 5 and the outer one continues in that
                     // same frame, without losing another to the hand-over.
                     co_await inner(r);
                     r.note("outer");
                 },
                 10, {"condition@4", "inner@5", "outer@5"}},
        WaitCase{"ExceptionEndsOnlyThatRoutine", 1.0f,
                 [](Runner& r) -> Routine {
                     r.note("before");
                     co_await nextFrame();
                     throw std::runtime_error("broken routine");
                 },
                 3, {"before@1"}}),
    [](const ::testing::TestParamInfo<WaitCase>& param) { return std::string(param.param.name); });

// Has no way to end by itself, so a running count of zero must come from one of the stops under
// test.
Routine forever(Runner& runner) {
    for (;;) {
        co_await nextFrame();
        runner.note("tick");
    }
}

TEST(Routines, StopWithTheirComponentOrObjectOrHandle) {
    Engine engine;
    GameObject& object = engine.createObject("host");
    Runner& runner = object.addComponent<Runner>();
    engine.step();

    RoutineHandle byHandle = runner.startRoutine(forever(runner));
    engine.step();
    runner.stopRoutine(byHandle);
    EXPECT_FALSE(engine.routines().isRunning(byHandle));

    runner.startRoutine(forever(runner));
    // Disabling the component drops its routine and enabling does not bring it back; the same
    // holds for the object's active flag below.
    runner.setEnabled(false);
    runner.setEnabled(true);
    runner.startRoutine(forever(runner));
    object.setActive(false);
    object.setActive(true);
    EXPECT_EQ(engine.routines().runningCount(), 0u);
    engine.runFrames(3);
    // The single tick is from the first routine, which ran for frame 2 before its handle was
    // stopped.
    EXPECT_EQ(runner.steps, std::vector<std::string>{"tick@2"});

    runner.startRoutine(forever(runner));
    engine.destroy(&object);
    engine.step();
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}

TEST(Routines, RoutineThatDisablesItsOwnComponentStopsSafely) {
    Engine engine;
    Runner& runner = engine.createObject("host").addComponent<Runner>();
    engine.step();
    auto selfStopping = [](Runner& r) -> Routine {
        co_await nextFrame();
        // The routine is stopped while its own code is executing. It must run on to its next wait
        // before its frame can be freed, or the note below would use dead memory.
        r.setEnabled(false);
        r.note("still running this resume");
        co_await nextFrame();
        r.note("never");
    };
    runner.startRoutine(selfStopping(runner));
    engine.runFrames(3);
    EXPECT_EQ(runner.steps, std::vector<std::string>{"still running this resume@2"});
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}

TEST(Routines, HeldRefReadsEmptyAfterTargetDestroyedDuringWait) {
    Engine engine;
    Runner& runner = engine.createObject("host").addComponent<Runner>();
    GameObject& target = engine.createObject("target");
    engine.step();
    bool sawEmpty = false;
    // The Ref is a by-value parameter, so the coroutine keeps its own copy across the wait. 0.1 s
    // is about 6 frames, well within the 10 run below.
    auto watch = [](Ref<GameObject> watched, bool& empty) -> Routine {
        co_await waitSeconds(0.1);
        empty = !watched;
    };
    runner.startRoutine(watch(&target, sawEmpty));
    engine.destroy(&target);
    engine.runFrames(10);
    EXPECT_TRUE(sawEmpty);
}

}  // namespace
}  // namespace engine
