// The shipped world map, ready panel and level grid, played through the MapDemo scene with the
// mouse as a player would.
#include "game/core/ui_manager.hpp"
#include "game/game_components.hpp"
#include "game/meta/level_page.hpp"
#include "game/meta/map_controller.hpp"
#include "game/meta/ready_panel.hpp"
#include "game/services/ad_requests.hpp"
#include "game/session/game_config.hpp"
#include "game/session/level_names.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/engine_components.hpp"
#include "engine/input/input.hpp"
#include "engine/io/resources.hpp"
#include "engine/io/scene_file.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "packages/lives/lives.hpp"
#include "packages/mapmaker/level_button.hpp"
#include "packages/package_components.hpp"

#include <gtest/gtest.h>

namespace game {
namespace {

// Loads MapDemo over a save with 44 of the 70 levels won, so level 45 is the next one to play. A
// test aims the mouse at a named object, steps frames and then reads the current page, the texts
// and the saved choice of level.
class ShippedWorldMap : public ::testing::Test {
protected:
    ShippedWorldMap() : resources(*engine::Resources::locateRoot(std::nullopt, "/nonexistent")) {
        engine::registerEngineComponents(engine.registry());
        packages::registerPackageComponents(engine.registry());
        registerGameComponents(engine.registry());
        engine.setStore(store.get());
        stamina = &engine.addSystem<packages::Lives>(*store, engine.wallClock(), engine.monotonicClock());
        // These values are static or global and survive from one test to the next in the same
        // process, so they are put back before the scene loads.
        MapController::currentLevel = 1;
        MapController::topPassedLevel = 0;
        setReadPanel(true);
        UIManager::pageOpen.clear();
        // 44 levels won, with one to three stars.
        config.setLevelUnlock(44);
        // The pattern gives 1 + level % 3 stars: level 42 gets 1, level 43 gets 2 and level 44
        // gets 3, which the first test checks against the buttons.
        for (int level = 1; level <= 44; ++level) config.setStarLevel(sceneNameForLevel(level), 1 + level % 3);
        std::string error;
        EXPECT_TRUE(loader.addBuildScenes(error)) << error;
        EXPECT_TRUE(engine.loadScene("MapDemo"));
        // A level the build list does not have stands in as an empty scene.
        if (!engine.hasScene("Frozen13")) engine.addScene("Frozen13", [](engine::Scene&, std::string&) { return true; });
        frame();  // loads
        frame();  // starts
    }
    // The input frame is opened after the step, so whatever a test sets between two calls is what
    // the next step reads.
    void frame() {
        engine.step();
        input.beginFrame();
    }
    // Counts sixty frames to the second, so 0.2 seconds is about 12 steps and 0.5 about 30.
    void runSeconds(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60.0) frame();
    }
    engine::GameObject& object(std::string_view name) {
        engine::GameObject* found = engine.find(name);
        EXPECT_TRUE(found) << name;
        return *found;
    }
    engine::Vec2 centreOf(std::string_view name) {
        engine::Rect r = object(name).getComponent<engine::RectTransform>()->screenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // Press and release go into separate frames, so the UI sees the button go down and then up at
    // the same point. The target has to be on screen already, as nothing here scrolls to it.
    void click(std::string_view name) {
        input.setMousePosition(centreOf(name));
        input.setMouseButton(engine::MouseButton::Left, true);
        frame();
        input.setMouseButton(engine::MouseButton::Left, false);
        frame();
        runSeconds(0.5);  // page clips
    }
    bool onScreen(std::string_view name) {
        engine::Vec2 c = centreOf(name);
        return c.x > 0 && c.x < 1280 && c.y > 0 && c.y < 720;
    }
    std::string page() { return UIManager::instance()->currentPage(); }

    // Members are built in this order and destroyed in reverse. The capture comes first, so it
    // also records what is logged while the scene loads; the store precedes the config that refers
    // to it.
    engine::LogCapture capture;
    engine::Engine engine;
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    GameConfig config{*store};
    packages::Lives* stamina = nullptr;
    engine::Input& input = engine::Input::of(engine);
    engine::UiSystem& ui = engine.addSystem<engine::UiSystem>(engine);
    engine::Resources resources;
    engine::SceneFileLoader loader{engine, resources};
};

TEST_F(ShippedWorldMap, SeventyLevelsInTheirBiomesOpenOnTheNextOne) {
    EXPECT_EQ(engine.activeScene().name(), "MapDemo");
    EXPECT_EQ(capture.count(engine::LogLevel::Warning) + capture.count(engine::LogLevel::Error), 0u);
    MapController* map = MapController::instance();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->getMapLevelButtons().size(), 70u);
    for (int level = 1; level <= 70; ++level) {
        SCOPED_TRACE(level);
        packages::LevelButton* button = map->getMapLevelButtons()[static_cast<std::size_t>(level - 1)].get();
        EXPECT_EQ(button->gameObject().name(), "Level " + std::to_string(level));
        EXPECT_EQ(button->numberText->text, std::to_string(level));
        // Each level sits in the biome its scene is named after.
        EXPECT_TRUE(sceneNameForLevel(level).starts_with(button->gameObject().parent()->name()));
        EXPECT_EQ(button->isPassed(), level <= 44);
        EXPECT_EQ(button->shownStars(), level <= 44 ? 1 + level % 3 : 0);
    }
    EXPECT_EQ(map->getActiveButton()->gameObject().name(), "Level 45");
    // Right after the start the map has not yet scrolled to the next level; a few frames later it
    // has, which is why the test that clicks levels on the map waits 0.2 seconds first.
    EXPECT_FALSE(onScreen("Level 45"));
    runSeconds(0.2);
    EXPECT_TRUE(onScreen("Level 45"));
    // The avatar stands on it (its place is kept from the canvas centre).
    engine::Vec2 avatar = object("Avatar").getComponent<engine::RectTransform>()->anchoredPosition;
    // 640 and 360 are half the screen size and turn an offset from the centre into screen
    // coordinates: an offset of 100 across means x = 740.
    EXPECT_NEAR(avatar.x + 640.0f, centreOf("Level 45").x, 0.5f);
    EXPECT_NEAR(avatar.y + 360.0f, centreOf("Level 45").y, 0.5f);
}

TEST_F(ShippedWorldMap, AChosenLevelOpensTheReadyPanelAndPlayWithoutStaminaTheRefillPage) {
    runSeconds(0.2);
    click("Level 47");  // locked
    EXPECT_EQ(page(), "HomePage");
    click("Level 45");
    EXPECT_EQ(page(), "ReadyPage");
    EXPECT_EQ(object("Level").getComponent<engine::Text>()->text, "关卡 45");
    EXPECT_EQ(config.currentScene(), "Frozen15");
    click("Close");
    EXPECT_EQ(page(), "HomePage");

    // A won level can be chosen again, and the panel must now show 43 in place of the 45 it was
    // last opened for.
    click("Level 43");
    EXPECT_EQ(object("Level").getComponent<engine::Text>()->text, "关卡 43");
    ASSERT_TRUE(stamina->consume(stamina->count()));
    click("Play");
    EXPECT_EQ(page(), "RefillPage");
    EXPECT_EQ(object("Toast text").getComponent<engine::Text>()->text, ReadyPanel::kNoStamina);
    EXPECT_EQ(engine.activeScene().name(), "MapDemo");
}

TEST_F(ShippedWorldMap, TheLevelGridOpensOnThePageOfTheProgress) {
    click("Level list");
    EXPECT_EQ(page(), "LevelGridPage");
    auto* grid = engine.findObjectOfType<LevelPage>();
    ASSERT_NE(grid, nullptr);
    // Page indexes start at 0 with ten levels to a page, so index 4 holds the levels from 41 on
    // and the page before it starts at 31.
    EXPECT_EQ(grid->index_, 4);
    EXPECT_TRUE(object("lv41").activeInHierarchy());
    EXPECT_FALSE(grid->levelPages[3]->activeSelf());
    click("Previous");
    EXPECT_TRUE(object("lv31").activeInHierarchy());
    click("lv35");
    EXPECT_EQ(page(), "ReadyPage");
    EXPECT_EQ(config.currentLevel(), 35);
    EXPECT_EQ(config.currentScene(), "Frozen5");
}

}  // namespace
}  // namespace game
