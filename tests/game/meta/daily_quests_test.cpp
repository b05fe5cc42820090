// The daily quests: the draw per tier, progress from the day's counters, claims that pay once,
// and the reset at a new local day that never wipes progress made after midnight.
#include "game/meta/daily_mission.hpp"
#include "game/meta/daily_quests.hpp"
#include "game/meta/home_keys.hpp"
#include "game/meta/ui_quest.hpp"

#include "game/core/event_bus.hpp"
#include "game/session/game_config.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/text.hpp"

#include <gtest/gtest.h>

#include <set>

namespace game {
namespace {

using engine::DateTime;
namespace keys = quest_keys;

class QuestStore : public ::testing::Test {
protected:
    // Quests drawn on the morning of 1 December, with the given kinds.
    void drawnOn(DateTime day, int easy, int normal, int hard) {
        DailyQuests::resetIfNewDay(*store, day, random);
        store->setInt(keys::kKindE, easy);
        store->setInt(keys::kKindN, normal);
        store->setInt(keys::kKindH, hard);
    }
    float gold() const { return GameConfig(*store).gold(); }
    int points() const { return store->getInt(home_keys::kPoint, 0); }

    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    engine::Random random{7};
    const DateTime morning{2026, 12, 1, 9, 30, 0};
};

TEST_F(QuestStore, TheDrawPicksEachTiersDrawnKindsAndRecordsLocalMidnight) {
    std::set<int> seen[3];
    for (std::uint64_t seed = 0; seed < 300; ++seed) {
        engine::Random draw(seed);
        DailyQuests::draw(*store, morning, draw);
        seen[0].insert(store->getInt(keys::kKindE, -1));
        seen[1].insert(store->getInt(keys::kKindN, -1));
        seen[2].insert(store->getInt(keys::kKindH, -1));
    }
    // Every kind the draw may pick comes up, and none past it.
    const int drawn[3] = {11, 11, 14};
    for (int tier = 0; tier < 3; ++tier) {
        SCOPED_TRACE(tier);
        EXPECT_EQ(static_cast<int>(seen[tier].size()), drawn[tier]);
        EXPECT_EQ(*seen[tier].begin(), 0);
        EXPECT_EQ(*seen[tier].rbegin(), drawn[tier] - 1);
    }
    EXPECT_EQ(store->getString(keys::kLastQuest), "2026-12-01 00:00:00");

    // The same seed draws the same quests.
    engine::Random first(42);
    engine::Random second(42);
    DailyQuests::draw(*store, morning, first);
    const int kinds[3] = {store->getInt(keys::kKindE, -1), store->getInt(keys::kKindN, -1), store->getInt(keys::kKindH, -1)};
    DailyQuests::draw(*store, morning, second);
    EXPECT_EQ(store->getInt(keys::kKindE, -1), kinds[0]);
    EXPECT_EQ(store->getInt(keys::kKindN, -1), kinds[1]);
    EXPECT_EQ(store->getInt(keys::kKindH, -1), kinds[2]);
}

TEST_F(QuestStore, ProgressReadsTheCounterOfTheDrawnKind) {
    struct Case {
        int tier;
        int kind;
        std::string_view counter;
        float value;
        int count;
        int target;
        bool done;
    };
    const Case cases[] = {
        {0, 6, keys::kWin, 2, 2, 2, true},                 // two wins on easy kind 6
        {2, 8, keys::kWin, 7, 7, 7, true},                 // hard kind 8 at seven wins
        {2, 8, keys::kWin, 6, 6, 7, false},
        {0, 0, keys::kBlueGems, 3, 3, 4, false},
        {1, 5, keys::kRedGems, 14, 14, 14, true},
        {1, 9, keys::kWatchAds, 1, 1, 2, false},
        {0, 8, keys::kBuyStamina, 1, 1, 1, true},
        {0, 10, keys::kCollectGold, 199.9f, 199, 200, false},  // whole gold only
        {2, 13, keys::kCollectGold, 1250, 1250, 1200, true},
        {0, 11, keys::kCollectGold, 400, 400, 400, true},      // defined though not drawn
        {2, 14, keys::kUseItemSkip, 2, 2, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tier " << c.tier << " kind " << c.kind);
        store = engine::KeyValueStore::openInMemory();
        store->setInt(DailyQuests::tier(c.tier)->kindKey, c.kind);
        if (c.counter == keys::kCollectGold) store->setFloat(c.counter, c.value);
        else store->setInt(c.counter, static_cast<int>(c.value));
        const std::optional<QuestProgress> progress = DailyQuests::progress(*store, c.tier);
        ASSERT_TRUE(progress);
        EXPECT_EQ(progress->count, c.count);
        EXPECT_EQ(progress->target, c.target);
        EXPECT_EQ(progress->done, c.done);
    }

    // A saved kind outside the table, or a tier that does not exist, has no progress.
    engine::LogCapture capture;
    store->setInt(keys::kKindE, 12);
    EXPECT_FALSE(DailyQuests::progress(*store, 0));
    store->setInt(keys::kKindH, -1);
    EXPECT_FALSE(DailyQuests::progress(*store, 2));
    EXPECT_FALSE(DailyQuests::progress(*store, 3));
    EXPECT_TRUE(capture.contains("is not a quest kind", engine::LogLevel::Warning));
}

TEST_F(QuestStore, AQuestIsPaidOnceAndOnlyWhenFinished) {
    drawnOn(morning, 6, 7, 9);  // win 2, win 5, win 8
    store->setInt(keys::kWin, 5);
    EXPECT_FALSE(DailyQuests::claim(*store, 2));  // 5 of 8
    EXPECT_FALSE(DailyQuests::claim(*store, 3));
    EXPECT_FALSE(DailyQuests::claim(*store, -1));

    const std::optional<DailyQuests::Claim> easy = DailyQuests::claim(*store, 0);
    ASSERT_TRUE(easy);
    EXPECT_EQ(easy->gold, 100);
    EXPECT_EQ(easy->points, 1);
    EXPECT_FALSE(DailyQuests::claim(*store, 0));  // a second press
    EXPECT_EQ(DailyQuests::state(*store, 0), DailyQuests::kStateClaimed);

    ASSERT_TRUE(DailyQuests::claim(*store, 1));
    store->setInt(keys::kWin, 8);
    const std::optional<DailyQuests::Claim> third = DailyQuests::claim(*store, 2);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->points, 3 + 2);  // the third claim of the day
    EXPECT_FLOAT_EQ(gold(), 900.0f);
    EXPECT_EQ(points(), 8);           // enough for the first gift box

    // A damaged state is neither in progress nor done: nothing is paid.
    store->setInt(keys::kStateE, 7);
    EXPECT_FALSE(DailyQuests::claim(*store, 0));
    EXPECT_FLOAT_EQ(gold(), 900.0f);
}

TEST_F(QuestStore, ANewDayResetsTheQuestsBeforeCountingAndKeepsThePoints) {
    drawnOn(morning, 6, 6, 8);
    store->setInt(home_keys::kPoint, 5);
    DailyQuests::count(*store, keys::kWin, DateTime(2026, 12, 1, 23, 59, 0), random);
    DailyQuests::count(*store, keys::kWin, DateTime(2026, 12, 1, 23, 59, 30), random);
    ASSERT_TRUE(DailyQuests::claim(*store, 0));
    DailyQuests::count(*store, keys::kBlueGems, DateTime(2026, 12, 1, 23, 59, 40), random, 3);
    GameConfig(*store).setCollectGold(150.0f);

    // The first win after midnight starts the new day and is its first.
    DailyQuests::count(*store, keys::kWin, DateTime(2026, 12, 2, 0, 1, 0), random);
    EXPECT_EQ(store->getInt(keys::kWin, -1), 1);
    EXPECT_EQ(store->getInt(keys::kBlueGems, -1), 0);
    EXPECT_FLOAT_EQ(GameConfig(*store).collectGold(), 0.0f);
    EXPECT_EQ(DailyQuests::state(*store, 0), DailyQuests::kStateInProgress);
    EXPECT_EQ(store->getString(keys::kLastQuest), "2026-12-02 00:00:00");
    EXPECT_EQ(points(), 6);  // 5 + the easy claim: a reset does not touch points

    // A check later the same day (the home screen starting) leaves today's win alone.
    EXPECT_FALSE(DailyQuests::resetIfNewDay(*store, DateTime(2026, 12, 2, 23, 0, 0), random));
    EXPECT_EQ(store->getInt(keys::kWin, -1), 1);
    // A clock set back does not start a day again.
    EXPECT_FALSE(DailyQuests::resetIfNewDay(*store, DateTime(2026, 11, 30, 12, 0, 0), random));
}

TEST_F(QuestStore, AnUnreadableDrawDateIsANewDayThatPaysNothing) {
    drawnOn(morning, 6, 6, 8);
    store->setInt(keys::kWin, 3);
    ASSERT_TRUE(DailyQuests::claim(*store, 0));
    const float goldBefore = gold();
    const int pointsBefore = points();
    store->setString(keys::kLastQuest, "yesterday-ish");
    engine::LogCapture capture;
    EXPECT_TRUE(DailyQuests::resetIfNewDay(*store, morning, random));
    EXPECT_TRUE(capture.contains("Saved date 'lastQuest'", engine::LogLevel::Warning));
    EXPECT_EQ(DailyQuests::state(*store, 0), DailyQuests::kStateInProgress);
    EXPECT_EQ(store->getInt(keys::kWin, -1), 0);
    EXPECT_FLOAT_EQ(gold(), goldBefore);
    EXPECT_EQ(points(), pointsBefore);
    EXPECT_EQ(store->getString(keys::kLastQuest), "2026-12-01 00:00:00");
}

// --- the rows on the mission tab ---------------------------------------------------------

class CoinCount : public engine::Component {
public:
    void onEnable() override { EventBus::instance().registerListener(EventId::UpdateCoin, this, &CoinCount::heard); }
    void heard(engine::Component*, const EventParameter&) { ++posts; }
    int posts = 0;
};

class QuestRows : public ::testing::Test {
protected:
    QuestRows() {
        engine.setStore(store.get());
        engine.useVirtualClocks(DateTime(2026, 12, 1, 9, 0, 0));
        EventBus::instance().clearAllListeners();
        coins = &engine.createObject("coins").addComponent<CoinCount>();
    }
    ~QuestRows() override { EventBus::instance().clearAllListeners(); }

    // Builds the rows (inactive, as on the hidden tab) and the texts of the draw.
    void build() {
        engine::GameObject& mission = engine.createObject("mission");
        auto& draw = mission.addComponent<DailyMission>();
        draw.textQuestE.assign(12, "title E");
        draw.textDetailE = {"赢得2关"};  // only kind 0 has a description
        page = &engine.createObject("page");
        page->setActive(false);
        rows = &page->addComponent<UIQuest>();
        engine::Ref<engine::Text>* mains[] = {&rows->textQuestE, &rows->textQuestN, &rows->textQuestH};
        engine::Ref<engine::Text>* details[] = {&rows->textDetailQuestE, &rows->textDetailQuestN, &rows->textDetailQuestH};
        for (int i = 0; i < 3; ++i) {
            *mains[i] = &engine.createObject("main", page).addComponent<engine::Text>();
            *details[i] = &engine.createObject("detail", page).addComponent<engine::Text>();
            rows->btnGo.push_back(&engine.createObject("go", page));
            rows->btnClaim.push_back(&engine.createObject("claim", page));
            rows->textClear.push_back(&engine.createObject("cleared", page));
        }
        engine.step();  // the draw's start: the first run draws
    }
    void open() {
        page->setActive(true);
        engine.step();
    }
    // "go", "claim" or "cleared": what row `tier` shows.
    std::string shows(int tier) const {
        const auto at = static_cast<std::size_t>(tier);
        std::string shown;
        if (rows->btnGo[at]->activeSelf()) shown += "go";
        if (rows->btnClaim[at]->activeSelf()) shown += "claim";
        if (rows->textClear[at]->activeSelf()) shown += "cleared";
        return shown;
    }

    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    engine::Engine engine;
    engine::GameObject* page = nullptr;
    UIQuest* rows = nullptr;
    CoinCount* coins = nullptr;
};

TEST_F(QuestRows, TwoWinsMakeTheEasyRowClaimableAndItPaysOnce) {
    build();
    ASSERT_TRUE(store->has(keys::kLastQuest));
    store->setInt(keys::kKindE, 6);
    store->setInt(keys::kKindN, 0);
    store->setInt(keys::kKindH, 8);
    DailyQuests::count(*store, keys::kWin);
    DailyQuests::count(*store, keys::kWin);
    open();
    EXPECT_EQ(rows->textQuestE->text, "2/2");
    EXPECT_EQ(rows->textQuestH->text, "2/7");
    EXPECT_EQ(shows(0), "claim");
    EXPECT_EQ(shows(1), "go");
    EXPECT_EQ(DailyQuests::state(*store, 0), DailyQuests::kStateDone);
    EXPECT_EQ(rows->textDetailQuestE->text, "");  // kind 6 has no description: left as it is

    rows->btnClaimPressed(0);
    rows->btnClaimPressed(0);  // a quick second press
    EXPECT_FLOAT_EQ(GameConfig(*store).gold(), 100.0f);
    EXPECT_EQ(coins->posts, 1);
    EXPECT_EQ(shows(0), "cleared");
    rows->btnClaimPressed(1);  // not finished
    rows->btnClaimPressed(9);
    EXPECT_FLOAT_EQ(GameConfig(*store).gold(), 100.0f);

    // Claimed stays claimed while the counter keeps rising.
    DailyQuests::count(*store, keys::kWin);
    page->setActive(false);
    open();
    EXPECT_EQ(shows(0), "cleared");
    EXPECT_EQ(rows->textQuestE->text, "3/2");
}

TEST_F(QuestRows, OpeningTheTabAfterMidnightDrawsNewQuests) {
    build();
    store->setInt(keys::kKindE, 6);
    store->setInt(keys::kWin, 2);
    open();
    rows->btnClaimPressed(0);
    page->setActive(false);

    static_cast<engine::ManualWallClock&>(engine.wallClock()).setUtc(DateTime(2026, 12, 2, 0, 0, 5));
    store->setInt(keys::kKindE, 0);  // the kind the new draw replaces
    open();
    EXPECT_EQ(store->getInt(keys::kWin, -1), 0);
    EXPECT_EQ(shows(0), "go");
    EXPECT_EQ(store->getString(keys::kLastQuest), "2026-12-02 00:00:00");
    EXPECT_EQ(rows->textQuestE->text, "0/" + std::to_string(DailyQuests::progress(*store, 0)->target));
}

}  // namespace
}  // namespace game
