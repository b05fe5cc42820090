// The shipped home scene's daily pages as a player meets them: on the very first start the
// sign-in calendar opens after a second, day 1 is claimed with the mouse (or the keyboard),
// the store holds the claim, and the next start the same day shows it claimed. The quest rows
// and the timed reward page are in place and work from the scene's own bindings.
#include "game/game_components.hpp"
#include "game/meta/daily_mission.hpp"
#include "game/meta/daily_quests.hpp"
#include "game/meta/home_keys.hpp"
#include "game/meta/home_screen.hpp"
#include "game/meta/sign_in_calendar.hpp"
#include "game/meta/time_reward.hpp"
#include "game/meta/ui_quest.hpp"
#include "game/core/ui_manager.hpp"
#include "game/session/game_config.hpp"

#include "packages/lives/lives.hpp"
#include "packages/package_components.hpp"

#include "engine/anim/animation_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/engine_components.hpp"
#include "engine/input/input.hpp"
#include "engine/io/resources.hpp"
#include "engine/io/scene_file.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace game {
namespace {

using engine::DateTime;

// One launch of the game straight into the shipped home scene, over a store that outlives it.
class Launch {
public:
    Launch(engine::KeyValueStore& store, DateTime utc)
        : resources(*engine::Resources::locateRoot(std::nullopt, "/nonexistent")), loader(engine, resources) {
        engine.setStore(&store);
        engine.setResources(&resources);
        engine.useVirtualClocks(utc, 60);
        engine::registerEngineComponents(engine.registry());
        packages::registerPackageComponents(engine.registry());
        registerGameComponents(engine.registry());
        engine::Input::of(engine);
        engine.addSystem<engine::AnimationSystem>(resources);
        engine.addSystem<engine::UiSystem>(engine);
        engine.addSystem<packages::Lives>(store, engine.wallClock(), engine.monotonicClock());
        std::string error;
        EXPECT_TRUE(loader.addBuildScenes(error)) << error;
        UIManager::pageOpen.clear();
        engine.loadScene("Home");
        frames(2);
    }

    void frames(int count) {
        engine::Input& input = engine::Input::of(engine);
        for (int i = 0; i < count; ++i) {
            input.beginFrame();
            if (m_clickFrames > 0) {
                input.setMousePosition(m_clickAt);
                input.setMouseButton(engine::MouseButton::Left, m_clickFrames == 2);
                --m_clickFrames;
            }
            if (m_keyFrames > 0) {
                input.setKey(m_key, m_keyFrames == 2);
                --m_keyFrames;
            }
            engine.step();
        }
    }
    /// Presses and releases the mouse over the middle of a shown button, as a player would.
    void click(engine::Button& button) {
        auto* rect = button.getComponent<engine::RectTransform>();
        ASSERT_NE(rect, nullptr);
        m_clickAt = rect->screenPoint({0.5f, 0.5f});
        m_clickFrames = 2;
        frames(3);
    }
    void tap(engine::Key key) {
        m_key = key;
        m_keyFrames = 2;
        frames(3);
    }
    /// The shown button `name` whose parent is named `parent`.
    engine::Button* button(std::string_view name, std::string_view parent = {}) {
        for (engine::Button* found : engine.findObjectsOfType<engine::Button>()) {
            if (found->gameObject().name() != name) continue;
            const engine::Transform* up = found->gameObject().transform().parent();
            if (!parent.empty() && (!up || up->gameObject().name() != parent)) continue;
            return found;
        }
        return nullptr;
    }
    engine::GameObject* calendar() {
        HomeScreen* home = HomeScreen::tryInstance();
        return home ? home->dayAwardPanel.get() : nullptr;
    }

    engine::Engine engine;
    engine::Resources resources;
    engine::SceneFileLoader loader;

private:
    engine::Vec2 m_clickAt;
    int m_clickFrames = 0;
    engine::Key m_key = engine::Key::Enter;
    int m_keyFrames = 0;
};

class ShippedDaily : public ::testing::Test {
protected:
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    const DateTime morning{2026, 12, 22, 8, 0, 0};  // UTC; 09:00 local
};

TEST_F(ShippedDaily, TheFirstStartOpensTheCalendarAndDayOneIsClaimedOnce) {
    {
        engine::LogCapture capture;
        Launch first(*store, morning);
        ASSERT_EQ(first.engine.activeScene().name(), "Home");
        ASSERT_NE(first.calendar(), nullptr);
        first.frames(30);
        EXPECT_FALSE(first.calendar()->activeInHierarchy());
        first.frames(40);
        ASSERT_TRUE(first.calendar()->activeInHierarchy());

        engine::Button* day1 = first.button("Claim");
        ASSERT_NE(day1, nullptr);
        EXPECT_TRUE(day1->isInteractable());
        first.click(*day1);
        first.click(*day1);  // hidden now: a second click pays nothing
        EXPECT_EQ(store->getInt(sign_in_keys::kCurrentDay, -1), 1);
        EXPECT_FLOAT_EQ(GameConfig(*store).gold(), 50.0f);
        EXPECT_EQ(store->getString(home_keys::kDayGetAwardTimesDay), "2026-12-22 09:00:00");  // the home screen's start
        for (const engine::LogLine& line : capture.lines()) {
            EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
        }
        first.click(*first.button("Close", "Card"));
        EXPECT_FALSE(first.calendar()->activeInHierarchy());
    }
    // The next start the same day: no calendar by itself; the sign-in button shows day 1 claimed.
    Launch second(*store, morning.addHours(5));
    second.frames(90);
    ASSERT_FALSE(second.calendar()->activeInHierarchy());
    engine::Button* open = second.button("Sign-in");
    ASSERT_NE(open, nullptr);
    second.click(*open);
    ASSERT_TRUE(second.calendar()->activeInHierarchy());
    const HomeScreen& home = *HomeScreen::tryInstance();
    ASSERT_EQ(home.dayAwardButtons.size(), 6u);
    EXPECT_FALSE(home.dayAwardButtons[0]->activeSelf());
    EXPECT_TRUE(home.dayGetAwardButtons[0]->activeSelf());
    engine::Button* tomorrow = second.button("Claim");  // day 2's, the first one still shown
    ASSERT_NE(tomorrow, nullptr);
    EXPECT_FALSE(tomorrow->isInteractable());
    EXPECT_FLOAT_EQ(GameConfig(*store).gold(), 50.0f);
}

TEST_F(ShippedDaily, TheKeyboardClaimsTheOpenDay) {
    Launch first(*store, morning);
    first.frames(70);
    ASSERT_TRUE(first.calendar()->activeInHierarchy());
    // The focus starts on the open day: the first arrow shows it, Enter takes it.
    first.tap(engine::Key::DownArrow);
    first.tap(engine::Key::Enter);
    EXPECT_EQ(store->getInt(sign_in_keys::kCurrentDay, -1), 1);
    EXPECT_FLOAT_EQ(GameConfig(*store).gold(), 50.0f);
}

TEST_F(ShippedDaily, TheQuestRowsAndTheTimedRewardWorkFromTheScene) {
    store->setInt(home_keys::kFirstGame, 1);
    Launch home(*store, morning);
    // The home screen's start drew today's quests; make easy kind 6 (two wins) finished.
    ASSERT_TRUE(store->has(quest_keys::kLastQuest));
    store->setInt(quest_keys::kKindE, 6);
    DailyQuests::count(*store, quest_keys::kWin, 2);
    const DailyMission* mission = DailyMission::tryInstance();
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(mission->textDetailE.size(), 12u);
    EXPECT_EQ(mission->textDetailN.size(), 12u);
    EXPECT_EQ(mission->textDetailH.size(), 15u);

    home.click(*home.button("Daily missions"));
    UIQuest* rows = UIQuest::tryInstance();
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->textQuestE->text, "2/2");
    engine::Button* claim = home.button("Claim", "Quest 简单");
    ASSERT_NE(claim, nullptr);
    home.click(*claim);
    EXPECT_FLOAT_EQ(GameConfig(*store).gold(), 100.0f);
    EXPECT_EQ(store->getInt(home_keys::kPoint, 0), 1);
    EXPECT_EQ(DailyQuests::state(*store, 0), DailyQuests::kStateClaimed);

    home.click(*home.button("Close", "Card"));
    home.click(*home.button("Timed reward"));
    ASSERT_EQ(UIManager::tryInstance()->currentPage(), "TimeRewardPage");
    engine::Button* watch = home.button("Watch");
    ASSERT_NE(watch, nullptr);
    EXPECT_FALSE(watch->isInteractable());
    // Six minutes of real time: both clocks move.
    static_cast<engine::ManualWallClock&>(home.engine.wallClock()).setUtc(morning.addMinutes(6));
    static_cast<engine::ManualMonotonicClock&>(home.engine.monotonicClock()).advance(6 * 60.0);
    home.frames(2);
    EXPECT_TRUE(watch->isInteractable());
    home.click(*watch);
    EXPECT_FLOAT_EQ(GameConfig(*store).gold(), 125.0f);
    EXPECT_FALSE(watch->isInteractable());
}

}  // namespace
}  // namespace game
