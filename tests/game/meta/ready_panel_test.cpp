/*
 * Opens the ready page of a level and presses play with enough stamina, with none, and with a
 * scene that cannot load. ReadyPanel fills in its texts and marks from the saved config when its
 * page opens, and refreshes the pet marks on a bus event while it shows. Play asks for an advert,
 * then either spends one stamina and changes the scene, or leaves the stamina count as it was.
 */
#include "world_map_fixture.hpp"

#include "game/meta/ready_panel.hpp"

#include "engine/core/log.hpp"
#include "packages/lives/lives.hpp"
#include "packages/lives/lives_manager.hpp"

#include <gtest/gtest.h>

namespace game::testing {
namespace {

// The ready panel on the ready page, with the shared stamina store full (5) and the scene
// "Forest12" in the build.
class ReadyPanelTest : public WorldMapFixture {
protected:
    ReadyPanelTest() {
        stamina = &engine.addSystem<packages::Lives>(*store, engine.wallClock(), engine.monotonicClock());
        engine.addScene("Forest12", [this](engine::Scene&, std::string&) {
            ++levelLoads;
            return true;
        });
        engine::GameObject& ready = panels[1]->gameObject();
        lives = &ready.addComponent<packages::LivesManager>();
        auto part = [&](const char* name) { return &engine.createObject(name, &ready); };
        panel = &ready.addComponent<ReadyPanel>();
        panel->livesManager = lives;
        panel->levelText = &part("Level")->addComponent<engine::Text>();
        panel->costText = &part("Cost")->addComponent<engine::Text>();
        panel->BackButton = part("Back");
        panel->petFireMark = part("Fire pet");
        panel->petIceMark = part("Ice pet");
        frame();  // the page switcher starts on the home page

        // Set while the page is still closed, as the panel reads the level when it opens.
        config.setCurrentLevel(12);
        config.setCurrentScene("Forest12");
    }
    void openReady() {
        pages->showPage("ReadyPage", true);
        frame();
    }

    packages::Lives* stamina = nullptr;  // outlives the scene's LivesManager
    packages::LivesManager* lives = nullptr;
    ReadyPanel* panel = nullptr;
    int levelLoads = 0;
};

TEST_F(ReadyPanelTest, ShowsTheLevelTheCostTheBackButtonAndThePets) {
    // The back button follows this flag, which lives outside the panel, so a test that depends on
    // it sets it first.
    setReadPanel(false);
    config.setHasPetFire(true);
    openReady();
    EXPECT_EQ(panel->levelText->text, "关卡 12");
    EXPECT_EQ(panel->costText->text, "消耗体力 :1");
    EXPECT_FALSE(shown(panel->BackButton));
    EXPECT_TRUE(shown(panel->petFireMark));
    EXPECT_FALSE(shown(panel->petIceMark));

    // Pets bought while it shows are announced on the bus.
    config.setHasPetIce(true);
    config.setHasPetFire(false);
    // The saved pets have changed, but the marks follow when this event arrives; it needs no
    // sender.
    EventBus::instance().post(EventId::UpdateCoin, nullptr);
    EXPECT_FALSE(shown(panel->petFireMark));
    EXPECT_TRUE(shown(panel->petIceMark));

    // Closed, it stops listening; opened again, the back button follows the flag.
    pages->showPage("HomePage", true);
    frame();
    // A listener left behind would be called for a page that is closed, and opening again would
    // add another.
    EXPECT_EQ(EventBus::instance().listenerCount(EventId::UpdateCoin), 0u);
    setReadPanel(true);
    openReady();
    EXPECT_TRUE(shown(panel->BackButton));
}

TEST_F(ReadyPanelTest, PlayTakesOneStaminaAndLoadsTheLevelOnce) {
    setReadPanel(false);
    openReady();
    ads.calls.clear();
    panel->onPressPlayButton();
    panel->onPressPlayButton();  // a second press before the scene changes
    // One stamina for two presses: 5 becomes 4, and the advert calls below appear once as well.
    EXPECT_EQ(stamina->count(), 4);
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"interstitial 1", "close patch 10002", "banner 1200"}));
    EXPECT_TRUE(isReadPanel());
    // The level loads some frames after the press; the counts are read again afterwards to show
    // that the load charges nothing more.
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(stamina->count(), 4);
    EXPECT_EQ(levelLoads, 1);
    EXPECT_EQ(engine.activeScene().name(), "Forest12");
}

TEST_F(ReadyPanelTest, WithoutStaminaPlayToastsAndOpensTheRefillPage) {
    // Uses up the full store of 5, so the press finds nothing left.
    ASSERT_TRUE(lives->consumeLives(5));
    openReady();
    ads.calls.clear();
    engine::LogCapture capture;
    panel->onPressPlayButton();
    ASSERT_FALSE(ads.calls.empty());
    EXPECT_EQ(ads.calls.front(), "interstitial 1");  // asked for before the stamina check
    frame();
    EXPECT_TRUE(capture.contains("你的体力已经用光了，请等待体力恢复或者购买体力", engine::LogLevel::Warning));
    EXPECT_EQ(pages->currentPage(), "RefillPage");
    EXPECT_EQ(levelLoads, 0);
    EXPECT_EQ(stamina->count(), 0);
}

TEST_F(ReadyPanelTest, ASceneThatCannotLoadCostsNoStamina) {
    // The rounds share one stamina store that is not refilled here, so a single unit lost in one
    // of them would show in the count.
    for (const char* scene : {"Home", "Forest13", "Desert99", ""}) {
        SCOPED_TRACE(scene);
        config.setCurrentScene(scene);
        openReady();
        engine::LogCapture capture;
        panel->onPressPlayButton();
        EXPECT_TRUE(capture.contains("is no level of this build", engine::LogLevel::Warning));
        frame();
        EXPECT_EQ(stamina->count(), 5);
        EXPECT_EQ(levelLoads, 0);
        EXPECT_EQ(pages->currentPage(), "ReadyPage");
    }
}

}  // namespace
}  // namespace game::testing
