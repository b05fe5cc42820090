/*
 * Runs the level map through saved progress, clicks, scrolling and keyboard focus. Progress has to
 * be in place before open(), because opening gives the buttons their states and picks the active
 * one. Those states then decide which clicks are accepted and where the view scrolls. A second map
 * removes itself while a first one lives, so a test that needs a fresh map destroys root and steps
 * a frame before building it.
 */
#include "world_map_fixture.hpp"

#include "game/session/level_names.hpp"

#include "engine/core/log.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace game::testing {
namespace {

using packages::MapType;

class MapControllerTest : public WorldMapFixture {};

TEST_F(MapControllerTest, ButtonStatesFollowTheSavedProgress) {
    struct Case {
        const char* what;
        int topPassed;
        int current;
        // Two levels can be active at once: the one last played and the first one not yet passed.
        // With 12 passed and level 5 current these are 5 and 13, and 5 is passed as well.
        std::set<int> active;
        int activeButton;
        int passedUpTo;  // levels 1..passedUpTo show as passed
    };
    // The unlock is held within the 70 levels of the map: 99 passes all of them and leaves button
    // 70 active, while -4 counts as nothing passed and makes level 1 active.
    const Case cases[] = {
        {"fresh install", 0, 1, {1}, 1, 0},
        {"back from level 5 with 12 passed", 12, 5, {5, 13}, 13, 12},
        {"every level passed", 70, 70, {70}, 70, 70},
        {"an unlock beyond the map", 99, 1, {1, 70}, 70, 70},
        {"a corrupt negative unlock", -4, 1, {1}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store->deleteAll();
        // Every level gets saved stars, locked ones included, so the test also proves that a level
        // not passed shows none of them. Level 1 has 2 stars, level 2 has 3 and level 3 has 1.
        for (int level = 1; level <= 70; ++level) config.setStarLevel(sceneNameForLevel(level), 1 + level % 3);
        MapController::topPassedLevel = c.topPassed;
        MapController::currentLevel = c.current;
        MapParts parts = buildMap({30, 20, 20}, MapType::Horizontal);
        open();

        ASSERT_TRUE(parts.map->built());
        ASSERT_EQ(parts.map->getMapLevelButtons().size(), 70u);
        EXPECT_EQ(parts.map->getActiveButton(), parts.buttons[static_cast<std::size_t>(c.activeButton - 1)]);
        for (int level = 1; level <= 70; ++level) {
            SCOPED_TRACE(level);
            packages::LevelButton& button = *parts.buttons[static_cast<std::size_t>(level - 1)];
            const bool passed = level <= c.passedUpTo;
            const bool active = c.active.count(level) > 0;
            const int stars = passed ? 1 + level % 3 : 0;
            EXPECT_EQ(parts.map->getMapLevelButtons()[static_cast<std::size_t>(level - 1)].get(), &button);
            EXPECT_EQ(button.numberText->text, std::to_string(level));
            EXPECT_EQ(button.isPassed(), passed);
            EXPECT_EQ(button.isActive(), active);
            EXPECT_EQ(shown(button.middleStar), stars >= 1);
            EXPECT_EQ(shown(button.leftStar), stars >= 2);
            EXPECT_EQ(shown(button.rightStar), stars >= 3);
            EXPECT_EQ(shown(button.lockObject), !passed && !active);
            EXPECT_EQ(button.clickable()->interactable, passed || active);
        }
        // Without this the map of the next case would be a second one and would destroy itself.
        engine.destroy(root);
        frame();
    }
}

TEST_F(MapControllerTest, ReadsTheSavedUnlockWhenAskedAndKeepsClicksOffLockedLevels) {
    config.setLevelUnlock(3);
    MapParts parts = buildMap({10}, MapType::Horizontal);
    // With this set, opening copies the saved unlock of 3 into topPassedLevel, which makes level
    // 4, at index 3, the active one.
    parts.map->readLevelUnlock = true;
    open();
    EXPECT_EQ(MapController::topPassedLevel, 3);
    EXPECT_EQ(parts.map->getActiveButton(), parts.buttons[3]);

    parts.map->setControlActivity(false);
    EXPECT_FALSE(parts.buttons[0]->clickable()->interactable);
    // Turning the controls back on restores each button by its state and does not simply enable
    // them all, so level 5 stays closed.
    parts.map->setControlActivity(true);
    EXPECT_TRUE(parts.buttons[3]->clickable()->interactable);
    EXPECT_FALSE(parts.buttons[4]->clickable()->interactable);  // still locked

    engine::LogCapture capture;
    // Levels count from 1, so 0 and 11 lie just outside a map of 10. Neither call may move the
    // active button.
    parts.map->setButtonActive(0, true, true);
    parts.map->setButtonActive(11, true, true);
    EXPECT_TRUE(capture.contains("no level 11 on a map of 10 levels", engine::LogLevel::Warning));
    EXPECT_EQ(parts.map->getActiveButton(), parts.buttons[3]);
}

TEST_F(MapControllerTest, ChoosingALevelRecordsItAndOpensTheReadyPage) {
    MapController::topPassedLevel = 12;
    MapParts parts = buildMap({30, 20, 20}, MapType::Horizontal);
    // Opening must not scroll here, so that the pointer click further down meets the map at its
    // starting position.
    parts.map->scrollToActiveButton = false;
    open();
    EXPECT_TRUE(panelShown(0));

    ads.calls.clear();
    parts.buttons[6]->clickable()->onClick.invoke();
    EXPECT_EQ(MapController::currentLevel, 7);
    EXPECT_EQ(config.currentLevel(), 7);
    EXPECT_EQ(config.currentLevelId(), 7);
    EXPECT_EQ(config.currentScene(), "Forest7");
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"patch 10002", "close banner 1200"}));
    frame();
    EXPECT_EQ(pages->currentPage(), "ReadyPage");
    EXPECT_TRUE(panelShown(1));

    // A locked level is not enterable, even when its click arrives from elsewhere.
    ads.calls.clear();
    // Index 40 is level 41. Invoking onClick directly goes past the button's interactable flag, so
    // the map itself has to refuse; level 15 gets a real pointer click instead. With 12 passed,
    // both are locked.
    parts.buttons[40]->clickable()->onClick.invoke();
    click(centreOf(parts.buttons[14]->gameObject()));
    EXPECT_EQ(config.currentLevel(), 7);
    EXPECT_TRUE(ads.calls.empty());
}

TEST_F(MapControllerTest, ASecondMapDestroysItselfAndABrokenOneStaysUnbuilt) {
    MapParts first = buildMap({5}, MapType::Horizontal);
    open();
    // buildMap puts the new map's tree into root, so the first tree is remembered here to be
    // destroyed later.
    engine::GameObject* firstRoot = root;
    MapParts second = buildMap({5}, MapType::Horizontal);
    // The reference turns false once its object is destroyed, which a plain pointer could not
    // show.
    engine::Ref<engine::GameObject> secondMap = &second.content->gameObject();
    open();
    EXPECT_EQ(MapController::instance(), first.map);
    EXPECT_TRUE(firstRoot->activeSelf());
    EXPECT_FALSE(secondMap);  // the second map removed its own object

    engine.destroy(firstRoot);
    frame();
    engine::LogCapture capture;
    MapParts empty = buildMap({}, MapType::Horizontal);
    open();
    EXPECT_FALSE(empty.map->built());
    EXPECT_TRUE(capture.contains("the map maker has no biomes", engine::LogLevel::Error));
}

TEST(MapScrollPosition, PutsTheButtonAThirdIntoAOneSectionView) {
    struct Case {
        MapType type;
        int slots;
        engine::Vec2 size;
        engine::Vec2 button;
        std::optional<float> expected;
    };
    // In the first case the button at 1706.67 less the lead of 426.67 gives 1280, half of the 2560
    // range. At 100 the result would be negative and at 3800 it would pass the range, hence 0 and
    // 1. The vertical case has 720-high sections, so its lead is 240 and its range 1440.
    const Case cases[] = {
        // Three 1280-wide sections: the range is 2560, a button is led by 2560 / 6.
        {MapType::Horizontal, 3, {3840, 720}, {1706.67f, 300}, 0.5f},
        {MapType::Horizontal, 3, {3840, 720}, {100, 300}, 0.0f},    // clamped at the start
        {MapType::Horizontal, 3, {3840, 720}, {3800, 300}, 1.0f},   // and at the end
        {MapType::Vertical, 3, {1280, 2160}, {600, 1200}, (1200.0f - 240.0f) / 1440.0f},
        {MapType::Vertical, 4, {1280, 2880}, {600, 0}, 0.0f},
        {MapType::Horizontal, 1, {1280, 720}, {600, 300}, std::nullopt},  // one section: nothing to scroll
        {MapType::Horizontal, 0, {0, 0}, {0, 0}, std::nullopt},
        {MapType::Horizontal, 3, {0, 720}, {10, 300}, std::nullopt},      // an empty map
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "slots " << c.slots << " at " << c.button.x << "," << c.button.y);
        std::optional<float> got = mapScrollPosition(c.type, c.slots, c.size, c.button);
        // Stops the test when one side is empty, so the comparison below does not read a missing
        // expected value.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_NEAR(*got, *c.expected, 1e-4f);
        }
    }
}

TEST_F(MapControllerTest, OpensScrolledToTheLevelToPlay) {
    MapController::topPassedLevel = 44;  // level 45, in the second biome
    MapParts parts = buildMap({30, 20, 20}, MapType::Horizontal);
    open();
    packages::LevelButton* next = parts.buttons[44];
    // Opening alone does not scroll yet; the button comes into view during the time that runs
    // next.
    EXPECT_FALSE(onScreen(next->gameObject()));
    runSeconds(0.2);
    EXPECT_TRUE(onScreen(next->gameObject()));
    EXPECT_GT(parts.view->horizontalNormalizedPosition(), 0.0f);

    // A vertical map scrolls the other way; the first biome of play is the bottom one.
    engine.destroy(root);
    frame();
    MapController::topPassedLevel = 2;
    MapParts vertical = buildMap({5, 5, 5}, MapType::Vertical);
    open();
    runSeconds(0.2);
    EXPECT_TRUE(onScreen(vertical.buttons[2]->gameObject()));
    // Level 3's centre is 360 up a map of three 720-high sections.
    EXPECT_NEAR(vertical.view->verticalNormalizedPosition(), (360.0f - 240.0f) / 1440.0f, 1e-4f);
}

TEST_F(MapControllerTest, AMapThatCannotScrollStaysWhereItIs) {
    struct Case {
        // A null log means that the case expects no particular message and checks none.
        const char* what;
        std::vector<int> sizes;
        bool withView;
        const char* log;
    };
    const Case cases[] = {
        {"one biome", {10}, true, nullptr},
        {"biomes without buttons", {0, 0}, true, "hold no level buttons"},
        {"no scroll view", {10, 10}, false, "no scrolling rect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture capture;
        MapController::topPassedLevel = 8;
        MapParts parts = buildMap(c.sizes, MapType::Horizontal, c.withView);
        open();
        engine::Vec2 before = parts.content->anchoredPosition;
        runSeconds(0.2);
        EXPECT_EQ(parts.content->anchoredPosition, before);
        if (c.log) {
            EXPECT_TRUE(capture.contains(c.log));
        }
        // An explicit request must leave the content in place too, not just the scroll on opening.
        parts.map->scrollToActive();
        EXPECT_EQ(parts.content->anchoredPosition, before);
        engine.destroy(root);
        frame();
    }
}

TEST_F(MapControllerTest, TheViewFollowsTheKeyboardFocusAlongTheMap) {
    MapController::topPassedLevel = 69;  // every level open
    MapParts parts = buildMap({10, 10, 10}, MapType::Horizontal);
    open();
    runSeconds(0.2);
    parts.view->setHorizontalNormalizedPosition(0.0f);
    // The map's active button and the keyboard focus are both put on level 1, matching the view
    // that was just sent back to the start.
    parts.map->activeButton = parts.buttons[0];
    ui.setSelected(parts.buttons[0]->clickable());

    for (int press = 0; press < 25; ++press) {
        tapKey(engine::Key::RightArrow);
        // Gives the view time to catch up before the focused button is required to be on screen.
        runSeconds(0.3);
        auto* focused = ui.selected();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(onScreen(focused->gameObject())) << "after " << press + 1 << " presses";
    }
    EXPECT_EQ(ui.selected(), parts.buttons[24]->clickable());
    // Level 25 is in the third biome, so the view must have passed the middle.
    EXPECT_GT(parts.view->horizontalNormalizedPosition(), 0.5f);
}

}  // namespace
}  // namespace game::testing
