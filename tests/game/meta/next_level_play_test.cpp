/*
 * Presses play on a home screen and follows the result through the saved scene, the stamina count
 * and the open page. NextLevelPlay reaches stamina through LivesManager and starts the level
 * through SceneChanges, or has UIManager show the refill page. Each case gets its own store and
 * engine, so no progress carries over.
 */
#include "game/meta/next_level_play.hpp"

#include "game/core/ui_manager.hpp"
#include "game/meta/scene_changes.hpp"
#include "game/session/game_config.hpp"

#include "packages/lives/lives.hpp"
#include "packages/lives/lives_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/store/key_value_store.hpp"

#include <gtest/gtest.h>

namespace game {
namespace {

// Play with and without stamina, on a home screen with its refill page, in a build that has
// the first two levels.
TEST(NextLevelPlay, StartsTheNextLevelForStaminaOrOpensTheRefillPage) {
    struct Case {
        const char* name;
        int unlocked;   // highest level won
        int stamina;
        const char* page;
        const char* scene;  // CurrentScene after the press
        int staminaAfter;
    };
    // The level started is the one after the highest won, limited to what the build has: 1 leads
    // to Forest2, and 9 would lead to level 10 but ends at Forest2 too.
    const Case cases[] = {
        {"stamina left: the next level, one stamina", 1, 5, "HomePage", "Forest2", 4},
        {"the last stamina", 0, 1, "HomePage", "Forest1", 0},
        {"past the levels of this build: the highest it has", 9, 2, "HomePage", "Forest2", 1},
        {"no stamina: the refill page, nothing saved", 1, 0, "RefillPage", "Home", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
        engine::ManualWallClock wall;
        engine::ManualMonotonicClock monotonic;
        engine::Engine engine;
        engine.setStore(store.get());
        auto& lives = engine.addSystem<packages::Lives>(*store, wall, monotonic);
        // The count starts full at 5, so taking 5 less the wanted number leaves that number. The
        // first case takes 0, which has to succeed as well.
        ASSERT_TRUE(lives.consume(5 - c.stamina));
        for (const char* scene : {"Home", "LoadingScreen", "Forest1", "Forest2"}) {
            engine.addScene(scene, [](engine::Scene&, std::string&) { return true; });
        }
        GameConfig config(*store);
        config.setLevelUnlock(c.unlocked);
        config.setCurrentScene("Home");

        engine::GameObject& canvas = engine.createObject("Canvas");
        // The canvas stays inactive until the page list is filled, so the page switcher does not
        // start without pages.
        canvas.setActive(false);
        auto& home = engine.createObject("home", &canvas).addComponent<UIPanel>();
        auto& refill = engine.createObject("refill", &canvas).addComponent<UIPanel>();
        auto& pages = canvas.addComponent<UIManager>();
        pages.pages = {{"HomePage", {&home}, {}, true, "-"}, {"RefillPage", {&refill}, {{&home}}, false, "-"}};
        // This is static and would otherwise bring the page name of an earlier case along.
        UIManager::pageOpen.clear();
        canvas.setActive(true);
        engine::GameObject& screen = engine.createObject("play");
        auto& manager = screen.addComponent<packages::LivesManager>();
        auto& play = screen.addComponent<NextLevelPlay>();
        play.livesManager = &manager;
        engine.step();

        engine::LogCapture capture;
        play.play();
        EXPECT_EQ(SceneChanges::isLoading(), c.stamina > 0);
        EXPECT_EQ(pages.currentPage(), c.page);
        engine.step();  // a level that starts takes this scene, and its objects, away
        EXPECT_EQ(config.currentScene(), c.scene);
        // Lives is a system of the engine and not a component of the scene, so it can still be
        // read after the change.
        EXPECT_EQ(lives.count(), c.staminaAfter);
        EXPECT_EQ(capture.contains(NextLevelPlay::kNoStamina), c.stamina == 0);
        engine.runFrames(3);  // let a started change finish before the next case
    }
}

}  // namespace
}  // namespace game
