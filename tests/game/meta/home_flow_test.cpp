// The road from launch to the home screen: the splash's choice and timing, the home screen's
// start and its page buttons, and the back key on a button.
#include "game/meta/android_back_button.hpp"
#include "game/meta/home_keys.hpp"
#include "game/meta/home_screen.hpp"
#include "game/meta/map_controller.hpp"
#include "game/meta/splash_control.hpp"
#include "game/meta/splash_controller.hpp"

#include "game/core/ui_manager.hpp"
#include "game/session/game_config.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/button.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace game {
namespace {

using engine::DateTime;

// Build order as shipped: the splash, the home scene, the first level.
class LaunchFixture {
public:
    // Passing false leaves Forest1 out of the registered scenes, which stands for a build that
    // ships without its first level. The clocks are virtual, so waits of several seconds pass by
    // stepping frames and not by real time.
    explicit LaunchFixture(bool withFirstLevel = true) {
        engine.setStore(store.get());
        engine.useVirtualClocks(DateTime(2026, 12, 22, 8, 0, 0));
        engine.addScene("Splash", [](engine::Scene& scene, std::string&) {
            scene.createObject("Splash").addComponent<SplashControl>();
            return true;
        });
        engine.addScene("Home", [](engine::Scene& scene, std::string&) {
            scene.createObject("home");
            return true;
        });
        if (withFirstLevel) {
            engine.addScene("Forest1", [](engine::Scene& scene, std::string&) {
                scene.createObject("level");
                return true;
            });
        }
    }

    // Searches again on each call instead of keeping a pointer, which would dangle once the splash
    // scene is replaced.
    SplashControl* splash() { return engine.findObjectOfType<SplashControl>(); }
    /// Runs frames until `seconds` of virtual time have passed since the launch.
    void runUntil(double seconds) {
        while (engine.time().unscaledTime() < seconds) engine.step();
    }
    std::string scene() { return engine.activeScene().name(); }

    // Declared before the engine so that it is destroyed after it; the engine receives only a bare
    // pointer to the store.
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    engine::Engine engine;
};

// The store is empty, and the missing tutorial value is what sends the splash to Forest1. The
// saved scene name must match, so the level is recorded as current and not merely loaded.
TEST(Splash, AFirstLaunchGoesStraightIntoTheFirstLevel) {
    LaunchFixture launch;
    launch.engine.loadScene("Splash");
    launch.engine.runFrames(3);
    EXPECT_EQ(launch.scene(), "Forest1");
    EXPECT_EQ(GameConfig(*launch.store).currentScene(), "Forest1");
}

// The same empty store as a first launch, but with Forest1 unregistered the splash must still
// leave for a scene that exists.
TEST(Splash, AFirstLevelMissingFromTheBuildFallsBackHome) {
    LaunchFixture launch(false);
    launch.engine.loadScene("Splash");
    launch.engine.runFrames(3);
    EXPECT_EQ(launch.scene(), "Home");
}

TEST(Splash, LaterLaunchesReachHomeOnTime) {
    struct Event {
        double at;
        std::function<void(SplashControl&)> call;
    };
    // Two times bracket the change of scene: at stillSplashAt the splash must still be active, and
    // by homeBy home must have replaced it.
    struct Case {
        const char* name;
        std::vector<Event> events;
        double stillSplashAt;  // seconds since launch
        double homeBy;
    };
    const auto finish = [](SplashControl& s) { s.handleOnFinish(); };
    const auto loaded = [](SplashControl& s) { s.onAdLoaded(); };
    const auto failed = [](SplashControl& s) { s.onAdError(); };
    // Finishing starts a new wait of 7 s and replaces the first 6 s: a finish at 1 s means home at
    // 8 s, hence 7.9 and 8.1. A load at 2 s after that finish must not move or cancel the wait.
    const Case cases[] = {
        {"nothing happens: home after 6 s", {}, 5.9, 6.1},
        {"an interstitial loads: still 6 s", {{1.0, loaded}}, 5.9, 6.1},
        {"the splash ad finishes at 1 s: 7 s from then", {{1.0, finish}}, 7.9, 8.1},
        {"finished, then loaded: home still comes", {{1.0, finish}, {2.0, loaded}}, 7.9, 8.1},
        {"an interstitial fails: home at once", {{2.0, failed}}, 1.9, 2.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LaunchFixture launch;
        // Any row would end in Forest1 without this value, because an empty store counts as a
        // first launch.
        launch.store->setInt(home_keys::kTutorial, 2);
        launch.engine.loadScene("Splash");
        // The requested scene becomes active during a step, so one frame runs before the splash is
        // checked or sent an event.
        launch.engine.step();
        ASSERT_EQ(launch.scene(), "Splash");
        for (const Event& event : c.events) {
            launch.runUntil(event.at);
            // Stops the test before the dereference below if the splash has already gone by the
            // time of the event.
            ASSERT_NE(launch.splash(), nullptr);
            event.call(*launch.splash());
        }
        // In the failure row this runs no frame, because the clock has already reached 2.0 and the
        // target is 1.9. The splash is still active there since the call only asks for the change,
        // which the next frames carry out.
        launch.runUntil(c.stillSplashAt);
        EXPECT_EQ(launch.scene(), "Splash");
        launch.runUntil(c.homeBy);
        EXPECT_EQ(launch.scene(), "Home");
    }
}

// The component sits on a plain object with no splash scene loaded. Home is the scene registered
// right after Splash, and one step must be enough to enter it.
TEST(Splash, TheJoinButtonEntersTheSceneAfterTheSplash) {
    LaunchFixture launch;
    engine::GameObject& button = launch.engine.createObject("join");
    button.addComponent<SplashController>().doJoinGame();
    launch.engine.step();
    EXPECT_EQ(launch.scene(), "Home");
}

// A home screen with its page switcher, as the home scene has it.
class HomeFixture : public ::testing::Test {
protected:
    HomeFixture() {
        engine.setStore(store.get());
        // The 480 is the local offset in minutes: 08:00 on the virtual clock is 16:00 local time,
        // which is what the start test expects to find in today.
        engine.useVirtualClocks(DateTime(2026, 12, 22, 8, 0, 0), 480);
        engine::Input::of(engine);
    }

    // Kept apart from the constructor so that a test can first seed the store, the time scale,
    // static values or a log capture. The home screen's start runs inside this call, and anything
    // seeded later comes too late for it.
    void build() {
        engine::GameObject& canvas = engine.createObject("Canvas");
        // The canvas, and the screen object below, stay inactive until their components have their
        // fields, so that neither wakes with empty pages or a missing calendar.
        canvas.setActive(false);
        std::vector<engine::Ref<UIPanel>> panels;
        for (const char* name : {"home", "setting", "shop", "timereward", "refill"}) {
            panels.push_back(&engine.createObject(name, &canvas).addComponent<UIPanel>());
        }
        auto& pages = canvas.addComponent<UIManager>();
        pages.pages = {{"HomePage", {panels[0]}, {}, true, "-"},
                       {"SettingPage", {panels[1]}, {}, false, "-"},
                       {"ShopPage", {panels[2]}, {}, false, "-"},
                       {"TimeRewardPage", {panels[3]}, {}, false, "-"},
                       {"RefillPage", {panels[4]}, {}, false, "-"}};
        // This list is static and outlives the engine, so entries left by an earlier test are
        // dropped before the manager wakes.
        UIManager::pageOpen.clear();
        calendar = &engine.createObject("calendar");
        calendar->setActive(false);
        snow = &engine.createObject("snow");
        engine::GameObject& screen = engine.createObject("screen");
        screen.setActive(false);
        home = &screen.addComponent<HomeScreen>();
        home->dayAwardPanel = calendar;
        home->snow = snow;
        // The page manager wakes before the home screen, whose buttons depend on it to switch
        // pages.
        canvas.setActive(true);
        screen.setActive(true);
        engine.step();
        this->pages = &pages;
    }

    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    engine::Engine engine;
    UIManager* pages = nullptr;
    HomeScreen* home = nullptr;
    engine::GameObject* calendar = nullptr;
    engine::GameObject* snow = nullptr;
};

// The empty store makes this the first start. Build's single step already sets the flag to 1 while
// the calendar is still closed; the 62 further frames carry the clock past the one second delay.
TEST_F(HomeFixture, TheFirstStartEverOpensTheCalendarAfterASecond) {
    build();
    EXPECT_EQ(store->getInt(home_keys::kFirstGame), 1);
    EXPECT_FALSE(calendar->activeSelf());
    engine.runFrames(62);
    EXPECT_TRUE(calendar->activeSelf());
}

TEST_F(HomeFixture, LaterStartsLeaveTheCalendarClosed) {
    // Set before build, because the start reads the flag there. The 120 frames below are nearly
    // twice what the first start needs, so a calendar that opened late would be noticed.
    store->setInt(home_keys::kFirstGame, 1);
    build();
    engine.runFrames(120);
    EXPECT_FALSE(calendar->activeSelf());
    EXPECT_FALSE(home->calendarScheduled());
}

// Seeds several obstacles at once: a saved day that cannot be parsed, a stopped time scale and no
// remote settings. The bad day must fall back to DateTime::min with a warning, and the later steps
// of the start must still run, down to the final log line.
TEST_F(HomeFixture, StartRunsToTheEndWhateverItFinds) {
    store->setString(home_keys::kDayGetAwardTimesDay, "31/31/31");
    GameConfig(*store).setLevelUnlock(12);
    // A static that may hold another test's value; zeroing it proves that the 12 checked at the
    // end was copied from the saved unlock by this start.
    MapController::topPassedLevel = 0;
    engine.time().setTimeScale(0.0f);
    engine::LogCapture capture;
    build();
    EXPECT_TRUE(capture.contains("dayGetAwardTimesDay", engine::LogLevel::Warning));
    EXPECT_EQ(home->dayGetAwardTimesDay, DateTime::min());
    EXPECT_LT((home->today - DateTime(2026, 12, 22, 16, 0, 0)).totalSeconds(), 0.1);  // local time, UTC+8
    EXPECT_FALSE(snow->activeSelf());  // no remote settings: no snowfall
    EXPECT_EQ(engine.time().timeScale(), 1.0f);
    EXPECT_TRUE(capture.contains("Home screen: started"));
    EXPECT_EQ(MapController::topPassedLevel, 12);
}

TEST_F(HomeFixture, ButtonsSwitchPages) {
    store->setInt(home_keys::kFirstGame, 1);
    build();
    struct Case {
        void (*press)(HomeScreen&);
        const char* page;
    };
    // The rows run in order on one home screen, so each depends on the row before: xQuitGame
    // returns to HomePage only because that page was showing before the shop. Every second row
    // closes what the previous one opened.
    const Case cases[] = {
        {[](HomeScreen& h) { h.shop(); }, "ShopPage"},
        {[](HomeScreen& h) { h.xQuitGame(); }, "HomePage"},  // back to the previous page
        {[](HomeScreen& h) { h.onPressSettingButton(); }, "SettingPage"},
        {[](HomeScreen& h) { h.onClosePopup(); }, "HomePage"},
        {[](HomeScreen& h) { h.onPressTimeRewardBtn(); }, "TimeRewardPage"},
        {[](HomeScreen& h) { h.onBackToHome(); }, "HomePage"},
        {[](HomeScreen& h) { h.onPressTimeRewardBtn(); }, "TimeRewardPage"},
        {[](HomeScreen& h) { h.onCloseSelectLevel(); }, "HomePage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        c.press(*home);
        EXPECT_EQ(pages->currentPage(), c.page);
    }
}

TEST(HomeScreenQuit, QuitAndExitEndTheAppWithoutAHost) {
    using Press = void (*)(HomeScreen&);
    // The explicit Press conversions give both lambdas one type; a braced list of two different
    // closure types could not be deduced. A new engine for each press keeps the first quit request
    // from satisfying the second check.
    for (Press press : {Press([](HomeScreen& h) { h.quitGame(); }), Press([](HomeScreen& h) { h.exitGame(); })}) {
        engine::Engine engine;
        engine::Input& input = engine::Input::of(engine);
        // The screen gets no pages, calendar or snow, so starting and quitting must both work with
        // those fields unset.
        HomeScreen& home = engine.createObject("screen").addComponent<HomeScreen>();
        engine.step();
        EXPECT_FALSE(input.quitRequested());
        press(home);
        EXPECT_TRUE(input.quitRequested());
    }
}

TEST(AndroidBackButton, TheBackKeyTapsItsButtonOnce) {
    struct Case {
        const char* name;
        bool interactable;
        int clicks;
    };
    const Case cases[] = {{"an interactable button", true, 1}, {"a button that cannot be tapped", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine engine;
        engine::Input& input = engine::Input::of(engine);
        engine::GameObject& object = engine.createObject("exit");
        auto& button = object.addComponent<engine::Button>();
        button.interactable = c.interactable;
        int clicks = 0;
        button.onClick.addListener(&object, [&clicks] { ++clicks; });
        object.addComponent<AndroidBackButton>();
        engine.step();
        // The key is reported down on five frames in a row. An interactable button must count 1
        // click and not 5, and a disabled one 0.
        for (int frame = 0; frame < 5; ++frame) {
            input.beginFrame();
            input.setKey(engine::Key::Escape, true);  // held: only the first frame is a press
            engine.step();
        }
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST(AndroidBackButton, WithoutAButtonItSaysSo) {
    engine::Engine engine;
    // Opened before the component is added, so the warning is caught whether it is logged on
    // adding or during the step.
    engine::LogCapture capture;
    engine.createObject("bare").addComponent<AndroidBackButton>();
    engine.step();
    EXPECT_TRUE(capture.contains("no button", engine::LogLevel::Warning));
}

}  // namespace
}  // namespace game
