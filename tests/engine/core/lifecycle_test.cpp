/*
 * Drives an Engine frame by frame and checks in which order components get their calls. Components
 * append a labelled line to a shared Journal at each call, and the test compares the list with the
 * expected one, with "--" lines marking points in the script. Destroying the Engine also writes
 * teardown lines, so the Journal is declared first and outlives it. Tests that need those lines
 * close the Engine's block before comparing.
 */
#include "recorder.hpp"

#include "engine/core/log.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace engine {
namespace {

using testing::Journal;
using testing::Recorder;
using ::testing::ElementsAre;

// Frames of 1/60 s: the first physics step is due in frame 2 (0.033 s > 0.02 s). A destroy
// request stops further calls at once; the teardown calls come at the end of that frame.
TEST(Lifecycle, FullOrderOfOneComponent) {
    Journal journal;
    {
        Engine engine;
        GameObject& object = engine.createObject("hero");
        object.addComponent<Recorder>(journal, "a");
        journal.push_back("-- frame 1");
        engine.step();
        journal.push_back("-- frame 2");
        engine.step();
        // The request writes nothing by itself: the frame 3 marker comes next in the journal, and
        // OnDisable and OnDestroy follow during that step, with no Update before them.
        engine.destroy(&object);
        journal.push_back("-- frame 3");
        engine.step();
    }
    EXPECT_THAT(journal, ElementsAre("a.Awake", "a.OnEnable", "-- frame 1", "a.Start", "a.Update", "a.LateUpdate",
                                     "-- frame 2", "a.FixedUpdate", "a.Update", "a.LateUpdate", "-- frame 3",
                                     "a.OnDisable", "a.OnDestroy"));
}

// One scripted scenario: run drives a fresh engine, and expected is the full filtered journal,
// including lines written while the engine is destroyed.
struct OrderingCase {
    const char* name;
    std::function<void(Engine&, Journal&)> run;
    std::vector<std::string> expected;
};

// GoogleTest finds this by its name and argument type and uses it to print the parameter. Without
// it a failure would show the raw bytes of the struct.
void PrintTo(const OrderingCase& value, std::ostream* out) { *out << value.name; }

// The leading :: is needed because plain testing means engine::testing here, where Journal and
// Recorder live.
class Ordering : public ::testing::TestWithParam<OrderingCase> {};

TEST_P(Ordering, Journal) {
    Journal journal;
    {
        // The inner block destroys the engine before the comparison, so objects a case leaves
        // alive still add their OnDisable and OnDestroy lines.
        Engine engine;
        GetParam().run(engine, journal);
    }
    // Per-step calls other than Update are left out of these cases.
    std::erase_if(journal, [](const std::string& line) {
        // Both longer names are spelled out because matching on "Update" alone would remove the
        // plain Update lines too.
        return line.ends_with("LateUpdate") || line.ends_with("FixedUpdate");
    });
    EXPECT_EQ(journal, GetParam().expected);
}

// The last argument turns each case's name into part of the test name, so names must be unique and
// made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Engine, Ordering,
    ::testing::Values(
        OrderingCase{"CreatedDuringUpdateAwakesAtOnceStartsNextFrame",
                     [](Engine& engine, Journal& journal) {
                         auto& spawner = engine.createObject("spawner").addComponent<Recorder>(journal, "s");
                         spawner.onUpdate = [&engine, &journal](Recorder& self) {
                             // Without this guard the second frame would spawn another child.
                             if (engine.time().frameCount() != 1) return;
                             // Awake and OnEnable run inside addComponent, so they come before the
                             // "spawned" note. Start waits for frame 2, where it runs ahead of all
                             // updates.
                             engine.createObject("child").addComponent<Recorder>(journal, "c");
                             self.note("spawned");
                         };
                         engine.runFrames(2);
                         journal.push_back("-- end");
                         engine.destroy(&spawner.gameObject());
                         engine.destroy(engine.find("child"));
                         // Both destroy requests are carried out in this step. The OnDisable calls
                         // of both objects come before either OnDestroy.
                         engine.step();
                     },
                     {"s.Awake", "s.OnEnable", "s.Start", "s.Update", "c.Awake", "c.OnEnable", "s.spawned",
                      "c.Start", "s.Update", "c.Update", "-- end", "s.OnDisable",
                      "c.OnDisable", "s.OnDestroy", "c.OnDestroy"}},
        OrderingCase{"InactiveObjectAwakesAtFirstActivation",
                     [](Engine& engine, Journal& journal) {
                         GameObject& object = engine.createObject("sleeper");
                         // Deactivated before the component is added, because on an active object
                         // Awake would run at once. The step that follows therefore writes
                         // nothing.
                         object.setActive(false);
                         object.addComponent<Recorder>(journal, "z");
                         engine.step();
                         journal.push_back("-- activate");
                         object.setActive(true);
                         engine.step();
                         // Switching off and on again repeats only OnDisable and OnEnable. Awake
                         // and Start happen once in a component's life.
                         object.setActive(false);
                         object.setActive(true);
                     },
                     {"-- activate", "z.Awake", "z.OnEnable", "z.Start", "z.Update", "z.OnDisable", "z.OnEnable",
                      "z.OnDisable", "z.OnDestroy"}},
        OrderingCase{"DestroyedInOwnAwakeGetsNoLaterCalls",
                     [](Engine& engine, Journal& journal) {
                         GameObject& object = engine.createObject("dup");
                         // Keeping the object inactive leaves time to set onAwake before Awake
                         // runs.
                         object.setActive(false);
                         auto& recorder = object.addComponent<Recorder>(journal, "d");
                         // A component destroyed in its own Awake is never enabled, so it gets
                         // OnDestroy without an OnDisable.
                         recorder.onAwake = [&engine](Recorder& self) { engine.destroy(&self); };
                         object.setActive(true);
                         engine.runFrames(2);
                     },
                     {"d.Awake", "d.OnDestroy"}},
        OrderingCase{"DestroyDuringIterationIsSafe",
                     [](Engine& engine, Journal& journal) {
                         auto& first = engine.createObject("first").addComponent<Recorder>(journal, "1");
                         auto& second = engine.createObject("second").addComponent<Recorder>(journal, "2");
                         // The callback runs again in the second frame, when the target is gone.
                         // The Ref then reads empty, where a raw pointer would dangle. In the
                         // first frame the target has already started but loses its Update, since
                         // "first" updates before it.
                         first.onUpdate = [&engine, target = Ref<Recorder>(&second)](Recorder&) {
                             if (target) engine.destroy(&target->gameObject());
                         };
                         engine.step();
                         engine.step();
                         journal.push_back("-- done");
                     },
                     {"1.Awake", "1.OnEnable", "2.Awake", "2.OnEnable", "1.Start", "2.Start", "1.Update",
                      "2.OnDisable", "2.OnDestroy", "1.Update", "-- done", "1.OnDisable", "1.OnDestroy"}},
        OrderingCase{"DisabledComponentStartsWhenFirstEnabled",
                     [](Engine& engine, Journal& journal) {
                         auto& recorder = engine.createObject("late").addComponent<Recorder>(journal, "l");
                         // The component was enabled when it was added, so this writes OnDisable
                         // before any Start. Start then waits for the first step after it is
                         // enabled again.
                         recorder.setEnabled(false);
                         engine.step();
                         journal.push_back("-- enable");
                         recorder.setEnabled(true);
                         engine.step();
                     },
                     {"l.Awake", "l.OnEnable", "l.OnDisable", "-- enable", "l.OnEnable", "l.Start", "l.Update",
                      "l.OnDisable", "l.OnDestroy"}},
        OrderingCase{"LateStarterUpdatesInItsAttachPlace",
                     [](Engine& engine, Journal& journal) {
                         engine.createObject("a").addComponent<Recorder>(journal, "a");
                         GameObject& hidden = engine.createObject("b");
                         hidden.setActive(false);
                         // The place in the update order is fixed here, between a and c, although
                         // Awake comes a frame later. Once shown, b starts before any update of
                         // that frame and then updates between the other two, not after them.
                         hidden.addComponent<Recorder>(journal, "b");
                         engine.createObject("c").addComponent<Recorder>(journal, "c");
                         engine.step();
                         journal.push_back("-- show b");
                         hidden.setActive(true);
                         engine.step();
                         journal.push_back("-- done");
                     },
                     {"a.Awake", "a.OnEnable", "c.Awake", "c.OnEnable", "a.Start", "c.Start", "a.Update", "c.Update",
                      "-- show b", "b.Awake", "b.OnEnable", "b.Start", "a.Update", "b.Update", "c.Update", "-- done",
                      "a.OnDisable", "b.OnDisable", "c.OnDisable", "a.OnDestroy", "b.OnDestroy", "c.OnDestroy"}}),
    [](const ::testing::TestParamInfo<OrderingCase>& param) { return std::string(param.param.name); });

// Records only its label on each update. It keeps a plain pointer to the journal and doesn't own
// it, so the journal must outlive the component.
class Ordered : public Component {
public:
    explicit Ordered(Journal& journal, std::string label) : m_journal(&journal), m_label(std::move(label)) {}
    void update() override { m_journal->push_back(m_label); }

private:
    Journal* m_journal;
    std::string m_label;
};
// Adds no behaviour: a separate type is needed because execution order is registered per type.
class EarlyInput : public Ordered {
    using Ordered::Ordered;
};
class LateSession : public Ordered {
    using Ordered::Ordered;
};

TEST(Lifecycle, ExecutionOrderPerTypeOverridesCreationOrder) {
    Journal journal;
    Engine engine;
    // Lower numbers update first. The unregistered Ordered falls between -100 and 100, and objects
    // are created in the opposite order, so creation order alone would fail the test.
    engine.registry().add<LateSession>("LateSession").order(100);
    engine.registry().add<EarlyInput>("EarlyInput").order(-100);
    engine.createObject("session").addComponent<LateSession>(journal, "session");
    engine.createObject("plain").addComponent<Ordered>(journal, "plain");
    engine.createObject("input").addComponent<EarlyInput>(journal, "input");
    engine.step();
    EXPECT_THAT(journal, ElementsAre("input", "plain", "session"));
}

class Thrower : public Component {
public:
    void update() override { throw std::runtime_error("boom"); }
};

TEST(Lifecycle, ExceptionIsLoggedAndOtherComponentsStillRun) {
    Journal journal;
    Engine engine;
    LogCapture capture;
    GameObject& object = engine.createObject("mixed");
    // Added ahead of the Recorder on the same object, so the exception is thrown before the
    // Recorder's turn.
    object.addComponent<Thrower>();
    object.addComponent<Recorder>(journal, "after");
    engine.step();
    EXPECT_TRUE(capture.contains("Update on 'mixed' threw: boom", LogLevel::Error));
    // The dot in the filter keeps LateUpdate and FixedUpdate lines out.
    EXPECT_EQ(testing::only(journal, ".Update"), Journal{"after.Update"});
}

TEST(Lifecycle, RefReadsEmptyOnlyAfterTheDestroyTakesEffect) {
    Journal journal;
    Engine engine;
    GameObject& object = engine.createObject("target");
    Ref<Recorder> recorder = &object.addComponent<Recorder>(journal, "r");
    Ref<GameObject> handle = &object;
    engine.destroy(&object, 0.5f);
    engine.destroy(&object, 0.1f);  // a second request destroys once, at the first due time
    engine.runFrames(6);            // 0.1 s
    EXPECT_TRUE(handle);
    // Eight frames make 0.133 s, past the 0.1 s request but well before the 0.5 s one.
    engine.runFrames(2);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(recorder);
    // An emptied Ref can still be told apart from one that was never set.
    EXPECT_TRUE(handle.wasAssigned());
    // Runs on to 0.8 s, past the due time of the 0.5 s request, to show that it doesn't destroy a
    // second time.
    engine.runFrames(40);
    EXPECT_EQ(testing::only(journal, ".OnDestroy").size(), 1u);
}

TEST(Lifecycle, DestroyingOneComponentKeepsTheObject) {
    Journal journal;
    Engine engine;
    GameObject& object = engine.createObject("host");
    auto& doomed = object.addComponent<Recorder>(journal, "doomed");
    object.addComponent<Recorder>(journal, "kept");
    engine.step();
    engine.destroy(&doomed);
    engine.step();
    // Must be an ASSERT: if the host were gone, the object reference used below would dangle.
    ASSERT_NE(engine.find("host"), nullptr);
    EXPECT_EQ(object.components().size(), 1u);
    EXPECT_EQ(object.getComponent<Recorder>()->label(), "kept");
}

}  // namespace
}  // namespace engine
