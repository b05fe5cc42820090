// The shipped splash and home scenes as the game loads them: they build without a warning,
// the daily panel has every part it needs, and every button of the home scene reaches an
// operation that exists.
#include "game/game_components.hpp"
#include "game/meta/daily_panel.hpp"
#include "game/meta/home_keys.hpp"
#include "game/meta/home_screen.hpp"
#include "game/core/ui_manager.hpp"
#include "game/services/ads_manager.hpp"
#include "game/session/game_config.hpp"

#include "packages/host/desktop_host.hpp"
#include "packages/lives/lives.hpp"
#include "packages/package_components.hpp"

#include "engine/anim/animation_system.hpp"
#include "engine/anim/animator.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/engine_components.hpp"
#include "engine/input/input.hpp"
#include "engine/io/resources.hpp"
#include "engine/io/scene_file.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/button.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace game {
namespace {

// Sounds are baked at build time, so the source tree has none to play: only their absence may
// be reported.
void expectClean(const engine::LogCapture& capture) {
    for (const engine::LogLine& line : capture.lines()) {
        if (line.level == engine::LogLevel::Info) continue;
        if (line.text.find("has no audio system") != std::string::npos) continue;
        ADD_FAILURE() << line.text;
    }
}

class ShippedHomeScenes : public ::testing::Test {
protected:
    ShippedHomeScenes()
        : resources(*engine::Resources::locateRoot(std::nullopt, "/nonexistent")), loader(engine, resources) {
        engine.setStore(store.get());
        engine.setResources(&resources);
        engine.useVirtualClocks(engine::DateTime(2026, 12, 22, 12, 0, 0), 480);
        engine::registerEngineComponents(engine.registry());
        packages::registerPackageComponents(engine.registry());
        registerGameComponents(engine.registry());
        engine::Input::of(engine);
        engine.addSystem<engine::AnimationSystem>(resources);
        engine.addSystem<packages::Lives>(*store, engine.wallClock(), engine.monotonicClock());
        std::string error;
        EXPECT_TRUE(loader.addBuildScenes(error)) << error;
        UIManager::pageOpen.clear();
    }

    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    engine::Engine engine;
    engine::Resources resources;
    engine::SceneFileLoader loader;
};

TEST_F(ShippedHomeScenes, TheSplashIsFirstAndTheHomeSecond) {
    EXPECT_EQ(engine.sceneNameAt(0), "Splash");
    EXPECT_EQ(engine.sceneNameAt(1), "Home");
    store->setInt(home_keys::kTutorial, 2);
    engine::LogCapture capture;
    engine.loadScene("Splash");
    engine.runFrames(2);
    EXPECT_EQ(engine.activeScene().name(), "Splash");
    engine.runFrames(6 * 60);
    EXPECT_EQ(engine.activeScene().name(), "Home");
    expectClean(capture);
}

TEST_F(ShippedHomeScenes, TheHomeSceneIsCompleteAndEveryButtonWorks) {
    engine::LogCapture capture;
    engine.loadScene("Home");
    engine.runFrames(3);
    ASSERT_EQ(engine.activeScene().name(), "Home");

    DailyPanel* panel = DailyPanel::tryInstance();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->animatorBtn && panel->popDaily && panel->popOutStamina && panel->btnClam && panel->popDailyBonus &&
                panel->popDailymission && panel->btndailybonus && panel->btndailymission && panel->imadailybonus &&
                panel->imadailymission && panel->partical && panel->textPoint && panel->line2 && panel->textCDBonus);
    EXPECT_EQ(panel->day.size(), 7u);
    EXPECT_EQ(panel->imalock.size(), 7u);
    EXPECT_EQ(panel->box.size(), 4u);
    EXPECT_EQ(panel->animbox.size(), 4u);
    ASSERT_NE(HomeScreen::tryInstance(), nullptr);
    ASSERT_NE(UIManager::tryInstance(), nullptr);
    EXPECT_EQ(UIManager::tryInstance()->currentPage(), "HomePage");

    // Every button a player can reach (the level grid's template, which is only copied into
    // place, stays out): all but the ready panel's Play keep the home screen up and log
    // nothing amiss.
    std::vector<engine::Ref<engine::Button>> buttons;
    engine::Ref<engine::Button> play;
    for (engine::Button* button : engine.findObjectsOfType<engine::Button>(true)) {
        if (button->gameObject().name() == "Grid button") continue;
        if (button->gameObject().name() == "Play") play = button;
        else buttons.emplace_back(button);
    }
    EXPECT_GT(buttons.size(), 90u);  // the home screen's own and the map's seventy levels
    for (const engine::Ref<engine::Button>& button : buttons) {
        ASSERT_TRUE(button);
        SCOPED_TRACE(button->gameObject().name());
        EXPECT_TRUE(!button->onClick.bindings.empty() || button->onClick.listenerCount() > 0);
        button->onClick.invoke();
        engine.step();
        ASSERT_EQ(engine.activeScene().name(), "Home");
    }
    expectClean(capture);

    ASSERT_TRUE(play);
    engine::Input::of(engine).beginFrame();
    play->onClick.invoke();
    engine.runFrames(5);
    EXPECT_NE(engine.activeScene().name(), "Home");
}

// Starting a level from the map without stamina: the toast, RefillPage over the map, nothing
// spent and no level; the refill page's close brings the map back.
TEST_F(ShippedHomeScenes, PlayWithoutStaminaOpensTheRefillPage) {
    store->setInt(home_keys::kFirstGame, 1);
    packages::Lives* lives = packages::Lives::find(engine);
    ASSERT_NE(lives, nullptr);
    ASSERT_TRUE(lives->consume(lives->count()));
    GameConfig(*store).setCurrentScene("Forest1");  // the level chosen on the map
    engine::LogCapture capture;
    engine.loadScene("Home");
    engine.runFrames(3);
    ASSERT_EQ(engine.activeScene().name(), "Home");
    UIManager* pages = UIManager::tryInstance();
    ASSERT_NE(pages, nullptr);
    pages->showPage("ReadyPage", true);
    engine::GameObject* play = engine.find("Play");
    ASSERT_NE(play, nullptr);
    play->getComponent<engine::Button>()->onClick.invoke();
    engine.runFrames(3);
    EXPECT_EQ(engine.activeScene().name(), "Home");
    EXPECT_EQ(pages->currentPage(), "RefillPage");
    EXPECT_TRUE(capture.contains("你的体力已经用光了"));
    EXPECT_EQ(lives->count(), 0);
    DailyPanel::tryInstance()->xOutStamina();
    EXPECT_EQ(pages->currentPage(), "ReadyPage");
}

// The back key on the home screen goes through the host's exit flow: one exit dialog, which
// the next back key closes again; choosing to leave ends the app.
TEST_F(ShippedHomeScenes, TheBackKeyOpensTheHostsExitDialogOnce) {
    packages::HostSettings settings;
    settings.mode = packages::AdsMode::Instant;
    bool quit = false;
    settings.quitApp = [&quit] { quit = true; };
    auto& host = engine.addSystem<packages::DesktopHost>(engine, std::move(settings));
    engine.createObject(std::string(AdsManager::kObjectName)).addComponent<AdsManager>();
    store->setInt(home_keys::kFirstGame, 1);
    engine.loadScene("Home");
    engine.runFrames(3);
    ASSERT_EQ(engine.activeScene().name(), "Home");
    engine::Input& input = engine::Input::of(engine);
    const auto pressBack = [&] {
        input.beginFrame();
        input.setKey(engine::Key::Escape, true);
        engine.step();
        input.beginFrame();
        input.setKey(engine::Key::Escape, false);
        engine.step();
    };
    const auto exitDialogs = [&] {
        return std::count_if(host.screen().modals.begin(), host.screen().modals.end(), [](const packages::ShownModal& modal) {
            return modal.kind == packages::ShownModal::Kind::ExitDialog;
        });
    };
    pressBack();
    EXPECT_EQ(exitDialogs(), 1);
    pressBack();
    EXPECT_EQ(exitDialogs(), 0);
    EXPECT_FALSE(quit);
    pressBack();
    host.chooseExit(true);
    EXPECT_TRUE(quit);
}

}  // namespace
}  // namespace game
