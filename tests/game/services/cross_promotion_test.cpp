/*
 * Checks which promoted game each icon, the featured slot and the full panel receive. No settings
 * component runs here: `load` plays its part by calling the static listener lists by hand, first
 * for the defaults and then for the end of the fetch, and `icon` then makes a component that picks
 * its game during one engine step. The listener lists, the remote configuration and the loaded
 * flag are shared by the whole program, so the fixture clears them before and after each of its
 * tests. The sheet parser is tested alone, without an engine.
 */
#include "game/services/cross_promotion.hpp"
#include "game/services/remote_settings.hpp"

#include "packages/remoteconfig/remote_config.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/ui_image.hpp"

#include <gtest/gtest.h>

namespace game {
namespace {

// For "a" the icon is "promo_a" and the store link ends in "org.example.a". An empty `full` means
// the game has no full picture.
MoregameInfo game(const char* name, bool feature = false, const char* full = "") {
    return {name, std::string("promo_") + name, std::string("https://store.emberfrost.game/app/org.example.") + name, full, feature};
}

class CrossPromotionTest : public ::testing::Test {
protected:
    // `engine` is declared further down but is built before this body runs, so its store can be
    // written here.
    CrossPromotionTest() {
        packages::RemoteConfig::instance().reset();
        RemoteSettings::OnSetDefault.clear();
        RemoteSettings::OnFetchCompleted.clear();
        CrossPromotion::IsMoregameLoaded = false;
        engine.store().setInt("FirstOpen", 1);  // not the first run
    }
    // A listener left in a static list would outlive this test's engine and could be called for an
    // object that is gone.
    ~CrossPromotionTest() override {
        packages::RemoteConfig::instance().reset();
        RemoteSettings::OnSetDefault.clear();
        RemoteSettings::OnFetchCompleted.clear();
        CrossPromotion::IsMoregameLoaded = false;
    }

    // The three stages keep their order: listeners fill the defaults, the defaults go into the
    // remote configuration, and the fetch is then reported as ended. With a null `remoteText` the
    // listeners' own default for the key stays.
    CrossPromotion& load(const std::vector<MoregameInfo>& games, const char* remoteText = nullptr) {
        CrossPromotion& manager = engine.createObject("Moregames").addComponent<CrossPromotion>();
        manager.AndroidMoregameInfors.Moregames = games;
        RemoteSettings::Defaults defaults;
        for (const auto& listener : RemoteSettings::OnSetDefault) listener(defaults);
        // Written after the listeners have run, so this text replaces what they put under the same
        // key.
        if (remoteText != nullptr) defaults[std::string(CrossPromotion::kRemoteKey)] = remoteText;
        packages::RemoteConfig::instance().setDefaults(packages::RemoteConfig::Values(defaults.begin(), defaults.end()));
        for (const auto& listener : RemoteSettings::OnFetchCompleted) listener();
        return manager;
    }

    // The object stays inactive until `IsFeature` and `IconView` are set, so the component wakes
    // with both in place. The step gives it the frame in which it takes a game.
    PromotionIcon& icon(bool feature = false) {
        engine::GameObject& object = engine.createObject("Icon");
        object.setActive(false);
        PromotionIcon& made = object.addComponent<PromotionIcon>();
        made.IsFeature = feature;
        made.IconView = &object.addComponent<engine::UiImage>();
        object.setActive(true);
        engine.step();
        return made;
    }

    engine::Engine engine;
};

// The list is shuffled, so the test compares icons with each other and expects no fixed order.
// With three games, icons one to three differ and the fourth gets the first one's game again.
TEST_F(CrossPromotionTest, IconsTakeEveryGameOnceBeforeTheOldestComesBack) {
    CrossPromotion& manager = load({game("a"), game("b"), game("c")});
    ASSERT_TRUE(CrossPromotion::IsMoregameLoaded);
    EXPECT_FALSE(manager.featureItem());
    PromotionIcon& first = icon();
    PromotionIcon& second = icon();
    PromotionIcon& third = icon();
    PromotionIcon& fourth = icon();
    // The checks below read through `Infor`, so the test stops here if an icon got no game.
    ASSERT_TRUE(first.Infor && second.Infor && third.Infor && fourth.Infor);
    EXPECT_NE(first.Infor, second.Infor);
    EXPECT_NE(second.Infor, third.Infor);
    EXPECT_NE(first.Infor, third.Infor);
    EXPECT_EQ(fourth.Infor, first.Infor);
    EXPECT_EQ(first.IconView->sprite, first.Infor->IconLink);  // our own sprite: shown at once
    EXPECT_TRUE(first.IconView->enabled());
    EXPECT_FALSE(first.IsLoading);
}

// Six plain icons go three times round the two unflagged games, so "star" would turn up if it were
// in that rotation.
TEST_F(CrossPromotionTest, TheFeaturedGameGoesOnlyToTheFeaturedIcon) {
    CrossPromotion& manager = load({game("a"), game("star", true), game("b")});
    ASSERT_TRUE(manager.featureItem());
    EXPECT_EQ(manager.featureItem()->GameName, "star");
    for (int i = 0; i < 6; ++i) EXPECT_NE(icon().Infor->GameName, "star");
    EXPECT_EQ(icon(true).Infor->GameName, "star");
}

// The shuffle never leaves a pair as it was: a, b becomes b, a. Eight rounds make a lucky pass of
// a plain random shuffle unlikely.
TEST_F(CrossPromotionTest, ShufflingTwoGamesAlwaysSwapsThem) {
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        CrossPromotion& manager = load({game("a"), game("b")});
        ASSERT_EQ(manager.canUse().size(), 2u);
        EXPECT_EQ(manager.canUse()[0].GameName, "b");
        // The step lets the destruction take effect, so the next round loads without this manager.
        engine.destroy(&manager.gameObject());
        engine.step();
    }
}

TEST_F(CrossPromotionTest, ABadRemoteListFallsBackToTheDefaultsAndStillLoads) {
    // Made before `load`, because the warning is logged while the listeners run inside it.
    engine::LogCapture capture;
    CrossPromotion& manager = load({game("a")}, "{not json");
    EXPECT_TRUE(CrossPromotion::IsMoregameLoaded);
    ASSERT_EQ(manager.canUse().size(), 1u);
    EXPECT_TRUE(capture.contains("using the default list", engine::LogLevel::Warning));
}

TEST_F(CrossPromotionTest, TheFeaturedPanelShowsOnceAndNeverOnTheFirstRun) {
    // Replaces the 1 stored by the fixture. By the end of the first block it is 1 again, which
    // lets the second manager show its panel.
    engine.store().setInt("FirstOpen", 0);
    {
        CrossPromotion& firstRun = load({game("wide", false, "promo_full")});
        int called = 0;
        firstRun.showMoregameFull([&] { ++called; });
        EXPECT_EQ(called, 0);
        EXPECT_FALSE(firstRun.fullMoregameShowed());
        EXPECT_EQ(engine.store().getInt("FirstOpen"), 1);
        engine.destroy(&firstRun.gameObject());
        engine.step();
    }
    // Without a flagged game, the first with a full picture is the featured one.
    CrossPromotion& manager = load({game("a"), game("wide", false, "promo_full")});
    ASSERT_TRUE(manager.featureItem());
    EXPECT_EQ(manager.featureItem()->GameName, "wide");
    engine::GameObject& panelTemplate = engine.createObject("Panel template");
    panelTemplate.setActive(false);
    panelTemplate.addComponent<FeaturedGamePanel>().Img = &panelTemplate.addComponent<engine::UiImage>();
    manager.panelTemplate = &panelTemplate;
    int called = 0;
    manager.showMoregameFull([&] { ++called; });
    EXPECT_TRUE(manager.fullMoregameShowed());
    // A repeated request neither opens another panel nor calls back.
    manager.showMoregameFull([&] { ++called; });
    EXPECT_EQ(called, 0);
    EXPECT_EQ(engine.findObjectsOfType<FeaturedGamePanel>(true).size(), 2u);  // the template and one panel
}

// No engine step lies between the request and the check, so the callback has to run inside the
// call itself.
TEST_F(CrossPromotionTest, NoFeaturedPictureCallsBackAtOnce) {
    CrossPromotion& manager = load({game("a")});
    int called = 0;
    manager.showMoregameFull([&] { ++called; });
    EXPECT_EQ(called, 1);
    PromotionIcon idle;  // an icon without a game: a click opens nothing
    idle.onClick();
}

// The header row is dropped, and a row without a name is passed over while reading goes on to B.
// The ".png" may stand before a query, as in "b.png?size=2". B has four cells, so its missing
// fifth reads as "".
TEST(CrossPromotionSheet, AddsPngToIconLinksThatLackIt) {
    const auto list = moregamesFromSheet({{"name", "link", "icon", "feature", "full"},
                                          {"A", "https://x/a", "https://x/a_icon", "TRUE", ""},
                                          {"", "skipped"},
                                          {"B", "https://x/b", "https://x/b.png?size=2", "no"}});
    ASSERT_EQ(list.Moregames.size(), 2u);
    EXPECT_EQ(list.Moregames[0].IconLink, "https://x/a_icon.png");
    EXPECT_TRUE(list.Moregames[0].Feature);
    EXPECT_EQ(list.Moregames[1].IconLink, "https://x/b.png?size=2");
    EXPECT_FALSE(list.Moregames[1].Feature);
    EXPECT_EQ(list.Moregames[1].FullLink, "");
}

}  // namespace
}  // namespace game
