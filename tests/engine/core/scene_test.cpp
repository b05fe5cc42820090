/*
 * Exercises scene loading, template copying, calls by name and engine time through a running
 * engine. Scene builders fill a scene when a queued load is carried out in a step, and recorder
 * components write their lifecycle calls to a journal that tests filter. Most checks therefore
 * come in pairs, before and after a step, to show what happens at once and what waits for the
 * frame. The later tests build their own engine and register the component fields or operations
 * they use by name.
 */
#include "recorder.hpp"

#include "engine/core/field_codec.hpp"
#include "engine/core/log.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace engine {
namespace {

using testing::Journal;
using testing::Recorder;

// The static pointer outlives the engine that set it, so a test that relies on its starting value
// must clear it first.
class Singleton : public Component {
public:
    static inline Singleton* instance = nullptr;
    void awake() override { instance = this; }
};

// Registers three scenes for the tests. Registration order gives the build index, so "Home" is 0,
// "Level" is 1 and "Broken" is 2.
class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine.addScene("Home", [this](Scene& scene, std::string&) {
            scene.createObject("home-root").addComponent<Recorder>(journal, "home");
            return true;
        });
        engine.addScene("Level", [this](Scene& scene, std::string&) {
            GameObject& root = scene.createObject("level-root");
            GameObject& child = scene.createObject("hidden", &root);
            // Deactivated before the recorder is added, so that component is not awake while the
            // scene loads.
            child.setActive(false);
            child.addComponent<Recorder>(journal, "hidden");
            // Finds a component whose own awake has not run yet.
            auto& finder = root.addComponent<Recorder>(journal, "finder");
            // The hook is set after addComponent has returned, so it can fire only because awake
            // is held back while the scene is being built.
            finder.onAwake = [this](Recorder&) { journal.push_back(Singleton::instance ? "found" : "missing"); };
            scene.createObject("manager").addComponent<Singleton>();
            return true;
        });
        engine.addScene("Broken", [](Scene& scene, std::string& error) {
            // Leaves an object behind before failing, so the load has a partly built scene to
            // discard.
            scene.createObject("half built");
            error = "bad file";
            return false;
        });
    }

    // Recorders keep a pointer to this journal and may write to it while the engine shuts down.
    // Members are destroyed in reverse order, so it must stay declared before the engine.
    Journal journal;
    Engine engine;
};

TEST_F(SceneFixture, LoadsByNameAndIndexAtTheEndOfTheFrame) {
    ASSERT_TRUE(engine.loadScene("Home"));
    // The load is only queued here; the object appears once the step has run.
    EXPECT_EQ(engine.find("home-root"), nullptr);
    engine.step();
    EXPECT_EQ(engine.activeScene().name(), "Home");
    EXPECT_NE(engine.find("home-root"), nullptr);
    ASSERT_TRUE(engine.loadScene(1));
    engine.step();
    EXPECT_EQ(engine.activeScene().name(), "Level");
    EXPECT_EQ(engine.activeScene().buildIndex(), 1);
    EXPECT_EQ(engine.find("home-root"), nullptr);
    EXPECT_EQ(testing::only(journal, "home.OnDestroy").size(), 1u);
    EXPECT_EQ(testing::only(journal, "hidden.Awake").size(), 0u);  // inactive: not yet awake
}

TEST_F(SceneFixture, ObjectsAllExistBeforeTheFirstAwake) {
    // Another test may have loaded "Level" in this process and left the pointer set.
    Singleton::instance = nullptr;
    engine.loadScene("Level");
    engine.step();
    // The finder's awake ran before the singleton's, but the singleton object existed.
    EXPECT_NE(engine.findObjectOfType<Singleton>(), nullptr);
    EXPECT_NE(engine.findObjectOfType<Recorder>(true), nullptr);
    // The object is inactive, so the plain engine lookup misses it. It can be reached with the
    // include-inactive flag, or by name through its parent's transform.
    ASSERT_NE(engine.activeScene().find("hidden", true), nullptr);
    EXPECT_EQ(engine.find("hidden"), nullptr);
    EXPECT_NE(engine.find("level-root")->transform().find("hidden"), nullptr);
}

TEST_F(SceneFixture, UnknownSceneFailsAtOnceAndBrokenSceneKeepsTheCurrentOne) {
    LogCapture capture;
    // An unknown name or index is refused by the call itself, with false or null, so no step is
    // needed before checking the log.
    EXPECT_FALSE(engine.loadScene("Nowhere"));
    EXPECT_FALSE(engine.loadScene(42));
    EXPECT_EQ(engine.loadSceneAsync("Nowhere"), nullptr);
    EXPECT_TRUE(capture.contains("no scene named 'Nowhere'", LogLevel::Error));

    engine.loadScene("Home");
    engine.step();
    // This name is known, so the failure surfaces when the builder runs during the step. The
    // builder's error text goes into the log and "Home" stays active.
    engine.loadScene("Broken");
    engine.step();
    EXPECT_TRUE(capture.contains("Scene 'Broken' failed to load: bad file", LogLevel::Error));
    EXPECT_EQ(engine.activeScene().name(), "Home");
    EXPECT_NE(engine.find("home-root"), nullptr);
}

TEST_F(SceneFixture, BackgroundLoadWaitsAtNinetyPercentUntilActivationIsAllowed) {
    std::shared_ptr<SceneLoad> load = engine.loadSceneAsync("Home");
    ASSERT_NE(load, nullptr);
    // Holds the load at 0.9. Progress reads 0.45 after the first step, and five steps are enough
    // to reach the hold.
    load->allowSceneActivation = false;
    std::vector<float> progress;
    for (int frame = 0; frame < 5; ++frame) {
        engine.step();
        progress.push_back(load->progress());
    }
    EXPECT_FLOAT_EQ(progress.front(), 0.45f);
    EXPECT_FLOAT_EQ(progress.back(), 0.9f);
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(engine.find("home-root"), nullptr);
    load->allowSceneActivation = true;
    // One step after permission is given, the scene is active and progress jumps from 0.9 to 1.
    engine.step();
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_NE(engine.find("home-root"), nullptr);
}

TEST_F(SceneFixture, PersistentObjectsSurviveSceneLoads) {
    GameObject& keeper = engine.createObject("keeper");
    keeper.addComponent<Recorder>(journal, "keeper");
    engine.dontDestroyOnLoad(keeper);
    engine.loadScene("Home");
    engine.step();
    engine.loadScene("Level");
    engine.step();
    // Comparing addresses shows it is the same object after two loads, not a rebuilt one with the
    // same name.
    EXPECT_EQ(engine.find("keeper"), &keeper);
    EXPECT_EQ(testing::only(journal, "keeper.OnDestroy").size(), 0u);
}

// --- templates ----------------------------------------------------------------------------

class Door : public Component {
public:
    // The references cover three shapes: an object, a component of the same type, and a list.
    Ref<GameObject> handle;
    Ref<Door> partner;
    std::vector<Ref<GameObject>> extras;
    int opened = 0;
    void open() { ++opened; }
    void openBy(int amount) { opened += amount; }
    void rename(const std::string& name) { gameObject().setName(name); }
};

TEST(Templates, InstantiateCopiesTheTreeAndRemapsInnerReferences) {
    Engine engine;
    engine.registry()
        .add<Door>("Door")
        .field("handle", &Door::handle)
        .field("partner", &Door::partner)
        .field("extras", &Door::extras);
    GameObject& outside = engine.createObject("outside");
    GameObject& prefab = engine.templates().createObject("door");
    GameObject& knob = engine.templates().createObject("knob", &prefab);
    knob.transform().setLocalPosition({1.0f, 2.0f});
    Door& door = prefab.addComponent<Door>();
    door.handle = &knob;
    door.partner = &door;
    // Mixes a target inside the template tree with one outside. In the copy the first must point
    // to the copied knob, while the second keeps its target.
    door.extras = {&knob, &outside};

    GameObject* copy = engine.instantiate(prefab, Vec3{10.0f, 0.0f}, 0.0f);
    ASSERT_NE(copy, nullptr);
    Door* copied = copy->getComponent<Door>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copy->name(), "door(Clone)");
    GameObject* copiedKnob = &copy->transform().child(0)->gameObject();
    EXPECT_EQ(copied->handle.get(), copiedKnob);
    EXPECT_EQ(copied->partner.get(), copied);
    EXPECT_EQ(copied->extras[0].get(), copiedKnob);
    EXPECT_EQ(copied->extras[1].get(), &outside);  // outside the tree: unchanged
    // The copy is placed at (10, 0) and the knob's local offset is (1, 2), giving (11, 2).
    EXPECT_TRUE(samePosition(copiedKnob->transform().position(), Vec3{11.0f, 2.0f}));
    EXPECT_EQ(door.handle.get(), &knob);  // the template is untouched
}

// --- named calls --------------------------------------------------------------------------

TEST(NamedCalls, InvokeSendMessageAndCancel) {
    Engine engine;
    engine.registry()
        .add<Door>("Door")
        .operation("Open", &Door::open)
        .operation("OpenBy", &Door::openBy)
        .operation("Rename", &Door::rename);
    GameObject& object = engine.createObject("gate");
    Door& door = object.addComponent<Door>();
    engine.step();

    door.invoke("Open", 0.5f);
    door.invoke("Open", 0.1f);
    // Cancels both pending calls of that name. The 10 frames run below last about 0.17 s, enough
    // for the call at 0.1 s added next; a surviving earlier one would make the count 2.
    door.cancelInvoke("Open");
    door.invoke("Open", 0.1f);
    EXPECT_TRUE(door.isInvoking("Open"));
    engine.runFrames(10);
    EXPECT_EQ(door.opened, 1);

    // The text argument is converted to the operation's int parameter, so 1 + 5 gives 6.
    EXPECT_TRUE(engine.sendMessage("gate", "OpenBy", "5"));
    EXPECT_EQ(door.opened, 6);
    LogCapture capture;
    EXPECT_TRUE(engine.sendMessage("gate", "OpenBy", "five"));  // received, but rejected
    EXPECT_EQ(door.opened, 6);
    EXPECT_TRUE(capture.contains("is not an integer", LogLevel::Warning));
    EXPECT_FALSE(engine.sendMessage("gate", "Missing", ""));
    EXPECT_FALSE(engine.sendMessage("nobody", "Open", ""));

    // From another thread the call waits for the main thread's next frame.
    std::thread host([&engine] { engine.sendMessage("gate", "Rename", "renamed"); });
    // Joining before the step shows that the call returns without waiting for the frame; if it
    // blocked, this would deadlock. The name changes when the main thread steps.
    host.join();
    EXPECT_EQ(object.name(), "gate");
    engine.step();
    EXPECT_EQ(object.name(), "renamed");

    door.invoke("Open", 0.1f);
    // Destroys the component with a call still pending. The frames run past its due time, and the
    // object itself remains.
    engine.destroy(&door);
    engine.runFrames(10);
    EXPECT_EQ(engine.find("renamed")->getComponent<Door>(), nullptr);
}

// --- time ---------------------------------------------------------------------------------

class StepCounter : public Component {
public:
    int steps = 0;
    void fixedUpdate() override { ++steps; }
};

TEST(Time, FixedStepsFrameClampAndTimeScale) {
    Engine engine;
    StepCounter& counter = engine.createObject("counter").addComponent<StepCounter>();
    engine.runFrames(60);
    // 60 frames of 1/60 s make 1 s, which holds 50 fixed steps of 0.02 s.
    EXPECT_EQ(counter.steps, 50);
    EXPECT_NEAR(engine.time().time(), 1.0, 1e-6);

    engine.step(5.0);  // a stall: clamped to 1/3 s
    EXPECT_FLOAT_EQ(engine.time().deltaTime(), 1.0f / 3.0f);
    // Real time takes the full 5 s on top of the first second; the clamp affects the frame's
    // delta.
    EXPECT_NEAR(engine.time().realtimeSinceStartup(), 6.0, 1e-6);

    int before = counter.steps;
    engine.time().setTimeScale(0.0f);
    engine.runFrames(60);
    EXPECT_EQ(counter.steps, before);
    EXPECT_FLOAT_EQ(engine.time().deltaTime(), 0.0f);
    EXPECT_GT(engine.time().unscaledDeltaTime(), 0.0f);
    engine.time().setTimeScale(-1.0f);  // refused
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.0f);
    // 60 + 1 + 60 frames: the count goes on while the time scale is 0.
    EXPECT_EQ(engine.time().frameCount(), 121);
}

}  // namespace
}  // namespace engine
