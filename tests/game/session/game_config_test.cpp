/*
 * Checks the player's saved progress and the table of coin amounts per level. The config works
 * directly on a key-value store, so the tests can write raw values into the store and see how the
 * getters correct them. The catalogue comes from JSON text, from generated defaults or from the
 * shipped assets, and parsing reports broken text through an error string but a single bad entry
 * only through a logged warning.
 */
#include "game/session/game_config.hpp"
#include "game/session/level_catalogue.hpp"

#include "engine/core/log.hpp"
#include "engine/io/resources.hpp"
#include "engine/store/key_value_store.hpp"

#include <gtest/gtest.h>

namespace game {
namespace {

class GameConfigTest : public ::testing::Test {
protected:
    // Must stay above config, which is built from the store: members are initialised in the order
    // they are declared.
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    GameConfig config{*store};
};

TEST_F(GameConfigTest, FreshInstallDefaults) {
    EXPECT_EQ(config.currentLevel(), 1);
    EXPECT_EQ(config.currentLevelId(), 1);
    EXPECT_EQ(config.currentScene(), "Home");
    EXPECT_EQ(config.gold(), 0.0f);
    EXPECT_EQ(config.petFire(), 1);
    EXPECT_EQ(config.petIce(), 1);
    EXPECT_FALSE(config.hasPetFire());
    EXPECT_EQ(config.levelUnlock(), 0);
    EXPECT_EQ(config.starLevel("Forest7"), 0);
}

TEST_F(GameConfigTest, NeverLowerWritesClampsAndPetFlags) {
    engine::LogCapture capture;
    config.setLevelUnlock(5);
    config.setLevelUnlock(3);
    EXPECT_EQ(config.levelUnlock(), 5);
    config.setStarLevel("Forest2", 3);
    config.setStarLevel("Forest2", 1);
    EXPECT_EQ(config.starLevel("Forest2"), 3);
    EXPECT_TRUE(capture.contains("Forest2  3"));
    // Written past the setters to plant values they might not produce. A stored 2 does not count
    // as owning the pet, and negative gold or pet numbers read back as 0.
    store->setInt("HasPetF", 2);
    EXPECT_FALSE(config.hasPetFire());
    config.setHasPetIce(true);
    EXPECT_TRUE(config.hasPetIce());
    store->setFloat("Gold", -5.0f);
    EXPECT_EQ(config.gold(), 0.0f);
    store->setInt("PetF", -2);
    EXPECT_EQ(config.petFire(), 0);
}

// Gold goes 100 up, 30 down and 20 up, which leaves 90, while the collected total adds only the
// rises: 100 + 20 = 120.
TEST_F(GameConfigTest, CollectedGoldCountsGainsOnly) {
    config.setGold(config.gold() + 100.0f);
    config.setGold(config.gold() - 30.0f);
    config.setGold(config.gold() + 20.0f);
    EXPECT_FLOAT_EQ(config.gold(), 90.0f);
    EXPECT_FLOAT_EQ(config.collectGold(), 120.0f);
}

TEST(LevelCatalogue, ParsesFindsAndFallsBack) {
    engine::LogCapture capture;
    std::string error;
    // The second entry has text where a number belongs and the third repeats ID 1. Neither makes
    // the parse fail, so the error stays empty and the good entry is kept.
    LevelCatalogue catalogue = LevelCatalogue::parse(R"({"levelsInfo": [
        {"levelID": 1, "coinBonus": 30, "coinStarReward": 22, "coinStarRewardReplay": 6, "coinRevive": 60},
        {"levelID": 2, "coinBonus": "lots", "coinStarReward": 22, "coinStarRewardReplay": 6, "coinRevive": 60},
        {"levelID": 1, "coinBonus": 99, "coinStarReward": 99, "coinStarRewardReplay": 99, "coinRevive": 99}]})",
                                                     "ItemInfo.json", error);
    EXPECT_TRUE(error.empty());
    ASSERT_TRUE(catalogue.find(1));
    EXPECT_EQ(catalogue.find(1)->coinBonus, 30);  // duplicates: the first wins
    EXPECT_FALSE(catalogue.find(2));               // mistyped: no entry
    // The path counts entries from 0, so /levelsInfo/1 is the second one, which has level ID 2.
    EXPECT_TRUE(capture.contains("ItemInfo.json: /levelsInfo/1", engine::LogLevel::Warning));
    // A level without an entry gets the default amounts, the same 55 that withDefaults writes out
    // below.
    EXPECT_EQ(catalogue.findOrDefaults(2).coinRevive, 55);

    LevelCatalogue::parse("{nope", "ItemInfo.json", error);
    EXPECT_EQ(error, "ItemInfo.json: /: not valid JSON");

    LevelCatalogue seventy = LevelCatalogue::withDefaults(70);
    EXPECT_EQ(seventy.levels().size(), 70u);
    EXPECT_EQ(seventy.levels().back().levelId, 70);
    EXPECT_TRUE(LevelCatalogue::withDefaults(0).levels().empty());
    EXPECT_EQ(LevelCatalogue::withDefaults(1).toJson(),
              R"({"levelsInfo":[{"levelID":1,"coinBonus":25,"coinStarReward":20,"coinStarRewardReplay":5,"coinRevive":55}]})");
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(LevelCatalogue, TheShippedCatalogueListsSeventyLevelsWithRisingPricesAndBreathers) {
    auto root = engine::Resources::locateRoot(std::nullopt, "/nonexistent");
    ASSERT_TRUE(root);
    std::string error;
    LevelCatalogue catalogue = LevelCatalogue::load(engine::Resources(*root), error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_EQ(catalogue.levels().size(), 70u);
    for (int id = 1; id <= 70; ++id) {
        SCOPED_TRACE(id);
        auto entry = catalogue.find(id);
        ASSERT_TRUE(entry);
        // Revives cost more as the levels get harder; a cheaper level is a breather, and the
        // one after it costs at least what the one before it did.
        if (id > 1 && entry->coinRevive < catalogue.find(id - 1)->coinRevive) {
            // A breather is judged by the level after it, so the last level cannot be one; this
            // also keeps id + 1 inside the catalogue. Prices of 60, 50, 60 pass, while 60, 50, 55
            // fail.
            ASSERT_LT(id, 70);
            EXPECT_GE(catalogue.find(id + 1)->coinRevive, catalogue.find(id - 1)->coinRevive);
        }
        EXPECT_GT(entry->coinStarReward, entry->coinStarRewardReplay);
    }
}

}  // namespace
}  // namespace game
