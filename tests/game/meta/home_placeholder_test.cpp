/*
 * Checks the play button of the home screen: which level it picks, what a play costs and what
 * happens when the stamina is gone. The level comes from the saved unlock and from the scenes
 * registered with the engine. A play saves the chosen level and scene, takes a life and starts
 * loading; with no lives left it shows a toast and saves no scene.
 */
#include "game/meta/home_placeholder.hpp"

#include "game/core/event_bus.hpp"
#include "game/meta/scene_changes.hpp"
#include "game/core/loading_scene_manager.hpp"
#include "game/services/toast_manager.hpp"
#include "game/session/game_config.hpp"

#include "engine/core/engine.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/text.hpp"
#include "packages/lives/lives.hpp"
#include "packages/lives/lives_manager.hpp"

#include <gtest/gtest.h>

namespace game {
namespace {

class HomePlaceholderTest : public ::testing::Test {
protected:
    HomePlaceholderTest() {
        engine.setStore(store.get());
        // The lives system is registered before the LivesManager component is created below, and
        // shares the store and clocks with it.
        engine.addSystem<packages::Lives>(*store, engine.wallClock(), engine.monotonicClock());
        for (const char* name : {"Home", "Forest1", "Forest2", "Desert20"}) {
            engine.addScene(name, [](engine::Scene&, std::string&) { return true; });
        }
        engine::GameObject& object = engine.createObject("Home");
        // Inactive until livesManager and playText are set, so the component does not wake without
        // them.
        object.setActive(false);
        home = &object.addComponent<HomePlaceholder>();
        home->livesManager = &engine.createObject("Stamina").addComponent<packages::LivesManager>();
        home->playText = &engine.createObject("Play").addComponent<engine::Text>();
        object.setActive(true);
    }
    // The event bus is shared by the whole process. Its listeners are cleared here, before the
    // members go, so none outlives this engine's objects.
    ~HomePlaceholderTest() override { EventBus::instance().clearAllListeners(); }

    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    engine::Engine engine;
    HomePlaceholder* home = nullptr;
};

TEST_F(HomePlaceholderTest, PlayPicksTheNextUnlockedLevelThisBuildHas) {
    struct Case {
        int unlocked;
        int played;
    };
    // Forest1, Forest2 and Desert20 are in this build.
    const Case cases[] = {{0, 1}, {1, 2}, {2, 2}, {5, 2}, {69, 70}, {70, 70}};
    // The pick is the level after the unlock, at most 70, stepping down to one whose scene exists:
    // unlock 5 asks for level 6, finds no scene for 6 down to 3, and plays 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unlocked);
        store->setInt("LevelUnlock", c.unlocked);
        EXPECT_EQ(home->highestPlayable(), c.played);
    }
    // The store still holds 70 from the last row, which the label must show after a frame.
    engine.step();
    EXPECT_EQ(home->playText->text, "Play  关卡 70");
}

TEST_F(HomePlaceholderTest, PlayCostsOneStaminaAndWithoutItOnlyToasts) {
    store->setInt("LevelUnlock", 1);
    home->play();
    GameConfig config(*store);
    EXPECT_EQ(config.currentScene(), "Forest2");
    EXPECT_EQ(config.currentLevelId(), 2);
    EXPECT_EQ(home->livesManager->lives(), 4);
    EXPECT_TRUE(SceneChanges::isLoading());
    engine.step();
    EXPECT_EQ(LoadingSceneManager::sceneToLoad(), "Forest2");
}

TEST(HomePlaceholderStamina, AnEmptyStoreShowsTheToastAndStays) {
    auto store = engine::KeyValueStore::openInMemory();
    engine::Engine engine;
    engine.setStore(store.get());
    engine.addSystem<packages::Lives>(*store, engine.wallClock(), engine.monotonicClock());
    engine.addScene("Forest1", [](engine::Scene&, std::string&) { return true; });
    engine::GameObject& ui = engine.createObject("UI");
    ui.setActive(false);
    auto& toasts = ui.addComponent<ToastMgr>();
    toasts.panel = &engine.createObject("Toast", &ui);
    toasts.toastText = &toasts.panel->addComponent<engine::Text>();
    ui.setActive(true);
    auto& home = engine.createObject("Home").addComponent<HomePlaceholder>();
    home.livesManager = &engine.createObject("Stamina").addComponent<packages::LivesManager>();
    // Five lives are a full store, so this empties it and the play below has nothing to spend.
    ASSERT_TRUE(home.livesManager->consumeLives(5));
    home.play();
    engine.step();
    EXPECT_EQ(toasts.lastMessage(), "你的体力已经用光了，请等待体力恢复或者购买体力");
    EXPECT_FALSE(SceneChanges::isLoading());
    EXPECT_FALSE(store->has("CurrentScene"));
}

}  // namespace
}  // namespace game
