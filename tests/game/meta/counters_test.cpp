/*
 * Checks how gold and pet counts are shortened for display, and how the labels that show them
 * follow the saved values. A test writes through GameConfig, then posts UpdateCoin, calls
 * refreshAll or enables the label, and reads the text that was drawn. The event bus is one object
 * shared by the whole process, so the fixture clears it before and after each test to keep one
 * test's listeners out of the next. The random hint is tested on the same fixture.
 */
#include "game/meta/number_text.hpp"
#include "game/meta/random_tip.hpp"
#include "game/meta/text_data.hpp"

#include "game/session/game_config.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/text.hpp"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(NumberText, ShortensGoldAtStrictBounds) {
    struct Case {
        float gold;
        const char* shown;
    };
    // Millions keep up to two decimals and billions up to three, with trailing zeros dropped:
    // 1234567 is 1.234567 million, shown as 1.23M, and 1234567890 is shown as 1.235B. Negative
    // amounts shorten by their size and keep the sign.
    const Case cases[] = {
        {0.0f, "0"},
        {1234.5f, "1234.5"},
        {999999.0f, "999999"},          // the bound itself is written in full
        {1000000.0f, "1M"},
        {1234567.0f, "1.23M"},
        {2500000.0f, "2.5M"},
        {1000000000.0f, "1000M"},        // a billion is not above a billion
        {1234567890.0f, "1.235B"},
        {1500000000.0f, "1.5B"},
        {-999999.0f, "-999999"},
        {-2500000.0f, "-2.5M"},
        {-1500000000.0f, "-1.5B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gold);
        EXPECT_EQ(toKMB(c.gold), c.shown);
    }
    EXPECT_EQ(toPlus(0), "0");
    EXPECT_EQ(toPlus(99), "99");
    EXPECT_EQ(toPlus(100), "99+");
}

class CounterTest : public ::testing::Test {
protected:
    CounterTest() {
        engine.setStore(store.get());
        EventBus::instance().clearAllListeners();
    }
    ~CounterTest() override { EventBus::instance().clearAllListeners(); }

    // The object stays inactive until dataType is set, because the label draws as soon as it is
    // enabled and would otherwise read the wrong value.
    engine::Text& counter(const char* name, DataType type) {
        engine::GameObject& object = engine.createObject(name);
        object.setActive(false);
        auto& text = object.addComponent<engine::Text>();
        object.addComponent<TextData>().dataType = type;
        object.setActive(true);
        return text;
    }

    // Declared before the engine, so it is destroyed after it: the engine is given only a raw
    // pointer to the store.
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    engine::Engine engine;
};

TEST_F(CounterTest, EveryLiveLabelFollowsGoldAndPets) {
    GameConfig config(*store);
    config.setGold(1500000.0f);
    config.setPetIce(120);
    engine::Text& home = counter("home gold", DataType::Gold);
    engine::Text& shop = counter("shop gold", DataType::Gold);
    engine::Text& pets = counter("ice pets", DataType::PetI);
    EXPECT_EQ(home.text, "1.5M");  // drawn when enabled
    EXPECT_EQ(pets.text, "99+");

    config.setGold(40.0f);
    EventBus::instance().post(EventId::UpdateCoin, nullptr);
    EXPECT_EQ(home.text, "40");
    EXPECT_EQ(shop.text, "40");

    // A change made without a post: one refresh redraws every label, not only the newest.
    config.setGold(75.0f);
    // getInstance gives the label enabled last, here the pets one, so the gold labels below change
    // only if the refresh reaches past it.
    EXPECT_EQ(TextData::getInstance(), pets.getComponent<TextData>());
    TextData::refreshAll();
    EXPECT_EQ(home.text, "75");
    EXPECT_EQ(shop.text, "75");

    engine.destroy(&shop.gameObject());
    engine.step();
    config.setGold(5.0f);
    TextData::refreshAll();  // the destroyed label is skipped
    EXPECT_EQ(home.text, "5");
}

TEST_F(CounterTest, ADisabledLabelStopsListeningAndAClearedBusStaysQuiet) {
    engine::Text& gold = counter("gold", DataType::Gold);
    gold.gameObject().setActive(false);
    GameConfig(*store).setGold(9.0f);
    EventBus::instance().post(EventId::UpdateCoin, nullptr);
    // The post did not reach the disabled label; enabling it below redraws it from the store
    // without another post.
    EXPECT_EQ(gold.text, "0");
    gold.gameObject().setActive(true);
    EXPECT_EQ(gold.text, "9");

    // The scene changer clears the bus before the old scene's labels are disabled.
    engine::LogCapture capture;
    EventBus::instance().clearAllListeners();
    gold.gameObject().setActive(false);
    // The label finds its listener already gone when it is disabled, and that must not be logged
    // as a problem.
    EXPECT_EQ(capture.count(engine::LogLevel::Warning), 0u);
}

TEST_F(CounterTest, TipIsOneOfTheHints) {
    engine::GameObject& object = engine.createObject("tip");
    object.setActive(false);
    auto& text = object.addComponent<engine::Text>();
    auto& tip = object.addComponent<RandomTip>();
    tip.tip = {"A", "B"};
    object.setActive(true);
    engine.step();
    EXPECT_TRUE(text.text == "小提示 :\nA" || text.text == "小提示 :\nB") << text.text;

    engine::LogCapture capture;
    tip.tip.clear();
    text.text = "kept";
    tip.randomTip();
    // With no hints to choose from, the text is left as it was instead of being blanked.
    EXPECT_EQ(text.text, "kept");
    EXPECT_TRUE(capture.contains("no hints", engine::LogLevel::Warning));
}

}  // namespace
}  // namespace game
