// The level's pages as a player meets them: revive, give up, pause, skip and the victory page
// with its rewards and its way out.
#include "game/session/game_manager.hpp"

#include "game/core/event_bus.hpp"
#include "game/core/loading_scene_manager.hpp"
#include "game/core/ui_manager.hpp"
#include "game/mechanisms/door_flags.hpp"
#include "game/meta/scene_changes.hpp"
#include "game/services/ad_requests.hpp"
#include "game/services/toast_manager.hpp"
#include "game/session/game_config.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/fading_group.hpp"
#include "engine/ui/text.hpp"
#include "packages/lives/lives.hpp"
#include "packages/lives/lives_manager.hpp"

#include <gtest/gtest.h>

namespace game {
namespace {

// Ads that either finish every rewarded video or never report back.
class FakeAds final : public AdRequests {
public:
    bool videosComplete = true;
    int videos = 0;

    void requestRewardVideoAd(Callback onComplete) override {
        ++videos;
        if (videosComplete && onComplete) onComplete();
    }
    void requestNativeInterstitialAd(Callback onClose, int) override {
        if (onClose) onClose();
    }
    void requestWaterFallPatchAd(int, Callback onClose) override {
        if (onClose) onClose();
    }
    void closePatchAd(int) override {}
    void showBanner(int) override {}
    void closeBanner(int) override {}
    void showFloatIcon() override {}
    void closeFloatIcon() override {}
    bool rewardVideoAvailable() const override { return true; }
};

constexpr const char* kPageNames[] = {"GamePage", "RevivePage", "GameOverPage", "PausePage", "SkipPage", "VicPage"};

// Level 1 with both characters, a page switcher whose pages are only names, a toast panel,
// the stamina store and the labels and button the victory page writes to. The catalogue is
// not loaded, so the default prices apply: revive 55, 20 gold per star (5 on a replay),
// extra reward 25.
class LevelPagesTest : public ::testing::Test {
protected:
    LevelPagesTest() {
        engine.setStore(store.get());
        installAdRequests(&ads);
        EventBus::instance().clearAllListeners();
        UIManager::pageOpen.clear();
        engine.addSystem<packages::Lives>(*store, engine.wallClock(), engine.monotonicClock());
        GameConfig config(*store);
        config.setCurrentLevel(1);
        config.setCurrentLevelId(1);
        config.setCurrentScene("Forest1");

        fire = &character<FireController>("Fire", "Player");
        ice = &character<IceController>("Ice", "PlayerIce");

        engine::GameObject& ui = engine.createObject("UI");
        ui.setActive(false);
        switcher = &ui.addComponent<UIManager>();
        for (const char* name : kPageNames) switcher->pages.push_back({name, {}, {}, std::string(name) == "GamePage", "-"});
        group = &ui.addComponent<engine::FadingGroup>();
        toasts = &ui.addComponent<ToastMgr>();
        toasts->panel = &engine.createObject("Toast", &ui);
        toasts->toastText = &toasts->panel->addComponent<engine::Text>();
        ui.setActive(true);

        stamina = &engine.createObject("Stamina").addComponent<packages::LivesManager>();
        engine::GameObject& referee = engine.createObject("GameManager");
        referee.setActive(false);
        manager = &referee.addComponent<GameManager>();
        manager->btnSwap = &engine.createObject("Swap").addComponent<SwapButton>();
        manager->livesManager = stamina;
        manager->pagesGroup = group;
        manager->reviveCostText = &label("Revive price");
        manager->skipPriceText = &label("Skip price");
        manager->goldCompleteText = &label("Star reward");
        manager->bonusStarText = &label("First win");
        manager->coinRewardText = &label("Extra reward");
        bonusButton = &engine.createObject("Extra reward button").addComponent<engine::Button>();
        manager->doubleRewardButton = bonusButton;
        referee.setActive(true);
        engine.step();
    }
    ~LevelPagesTest() override {
        installAdRequests(nullptr);
        DoorFlags::clear();
        EventBus::instance().clearAllListeners();
        engine.time().setTimeScale(1.0f);
    }

    template <typename T>
    T& character(const char* name, const char* tag) {
        engine::GameObject& object = engine.createObject(name);
        object.setTag(tag);
        return object.addComponent<T>();
    }
    engine::Text& label(const char* name) { return engine.createObject(name).addComponent<engine::Text>(); }

    /// Dies and its death clip ends: no pet, so the revive page opens.
    void kill(CharacterController& who) {
        who.die();
        who.deathAnimationEnded();
    }
    /// The victory page comes one second of real time after pVic.
    void waitForVictoryPage() { engine.runFrames(61); }
    std::string page() const { return switcher->currentPage(); }
    float gold() const { return GameConfig(*store).gold(); }
    void setGold(float value) { GameConfig(*store).setGold(value); }
    /// The toast posted by the last action (toasts reach the panel on the next frame).
    std::string toast() {
        engine.step();
        return toasts->lastMessage();
    }
    float timeScale() { return engine.time().timeScale(); }
    int lives() { return stamina->lives(); }

    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    engine::Engine engine;
    FakeAds ads;
    FireController* fire = nullptr;
    IceController* ice = nullptr;
    UIManager* switcher = nullptr;
    engine::FadingGroup* group = nullptr;
    ToastMgr* toasts = nullptr;
    packages::LivesManager* stamina = nullptr;
    GameManager* manager = nullptr;
    engine::Button* bonusButton = nullptr;
};

TEST_F(LevelPagesTest, ReviveForGoldNeedsMoreThanThePriceAndChargesOnlyTheDead) {
    struct Case {
        const char* name;
        float gold;
        bool dies;
        bool revived;
        float goldAfter;
        const char* toast;
    };
    const Case cases[] = {
        {"enough", 60.0f, true, true, 5.0f, ""},
        {"exactly the price", 55.0f, true, false, 55.0f, "金币不足"},
        {"poor", 10.0f, true, false, 10.0f, "金币不足"},
        {"nobody dead", 500.0f, false, false, 500.0f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setGold(c.gold);
        toasts->display("");
        if (c.dies) kill(*fire);
        if (c.dies) {
            EXPECT_EQ(page(), "RevivePage");
            EXPECT_EQ(manager->reviveCostText->text, "消耗金币: 55");
            EXPECT_EQ(timeScale(), 0.0f);
        }
        manager->yesHoiSinh();
        EXPECT_EQ(toast(), c.toast);
        EXPECT_FLOAT_EQ(gold(), c.goldAfter);
        EXPECT_EQ(fire->dead, c.dies && !c.revived);
        if (c.revived) {
            EXPECT_EQ(page(), "GamePage");
            EXPECT_EQ(timeScale(), 1.0f);
            manager->yesHoiSinh();  // a second tap while the page hides costs nothing
            EXPECT_FLOAT_EQ(gold(), c.goldAfter);
        } else if (c.dies) {
            EXPECT_EQ(page(), "RevivePage");  // the page stays as it was
        }
        if (fire->dead) fire->revive();
    }
}

TEST_F(LevelPagesTest, OnePaymentRevivesBothCharacters) {
    setGold(100.0f);
    kill(*fire);
    kill(*ice);
    manager->yesHoiSinh();
    EXPECT_FALSE(fire->dead);
    EXPECT_FALSE(ice->dead);
    EXPECT_FLOAT_EQ(gold(), 45.0f);
}

TEST_F(LevelPagesTest, ReviveForAVideoOnlyWhenItIsWatched) {
    for (bool completes : {true, false}) {
        SCOPED_TRACE(completes ? "watched" : "never reports back");
        ads.videosComplete = completes;
        ads.videos = 0;
        kill(*ice);
        manager->reviveButtonOnClick();
        EXPECT_EQ(ads.videos, 1);
        EXPECT_EQ(ice->dead, !completes);
        EXPECT_EQ(page(), completes ? "GamePage" : "RevivePage");
        EXPECT_EQ(timeScale(), completes ? 1.0f : 0.0f);
        if (ice->dead) ice->revive();
    }
    ads.videosComplete = true;
    ads.videos = 0;
    manager->reviveButtonOnClick();  // nobody dead: no video asked for
    manager->yesHoiSinhAds();        // a late reward revives nobody
    EXPECT_EQ(ads.videos, 0);
}

TEST_F(LevelPagesTest, GivingUpShowsGameOverStillPaused) {
    kill(*fire);
    manager->noHoiSinh();
    EXPECT_EQ(page(), "GameOverPage");
    EXPECT_EQ(timeScale(), 0.0f);
    manager->callBackRewardVideo(true);  // a video finished late still revives
    EXPECT_FALSE(fire->dead);
}

TEST_F(LevelPagesTest, PauseStopsTimeAndResumeRestoresIt) {
    manager->btnPause();
    EXPECT_EQ(page(), "PausePage");
    EXPECT_EQ(timeScale(), 0.0f);
    manager->btnResume();
    EXPECT_EQ(page(), "GamePage");
    EXPECT_EQ(timeScale(), 1.0f);

    // P does the same from the keyboard, and only from the game and pause pages.
    engine::Input& input = engine::Input::of(engine);
    auto tapP = [&] {
        input.beginFrame();
        input.setKey(engine::Key::P, true);
        engine.step();
        input.beginFrame();
        input.setKey(engine::Key::P, false);
        engine.step();
    };
    tapP();
    EXPECT_EQ(page(), "PausePage");
    tapP();
    EXPECT_EQ(page(), "GamePage");
    EXPECT_EQ(timeScale(), 1.0f);

    // Unplugging the gamepad mid-play pauses; unplugging it on the pause page changes nothing.
    input.addGamepad(3, "pad");
    engine.step();
    input.beginFrame();
    input.removeGamepad(3);
    engine.step();
    EXPECT_EQ(page(), "PausePage");
    EXPECT_EQ(timeScale(), 0.0f);
    input.addGamepad(4, "pad");
    input.beginFrame();
    input.removeGamepad(4);
    engine.step();
    EXPECT_EQ(page(), "PausePage");
    manager->btnResume();

    kill(*fire);
    tapP();
    EXPECT_EQ(page(), "RevivePage");  // no pause over the revive page
    EXPECT_EQ(timeScale(), 0.0f);
}

TEST_F(LevelPagesTest, SkipForGoldOrVideo) {
    struct Case {
        const char* name;
        bool video;
        bool videoCompletes;
        float gold;
        bool won;
        float goldAfter;
        const char* toast;
    };
    // The refusals first: the one winning case ends the level.
    const Case cases[] = {
        {"gold, too little", false, true, 299.0f, false, 299.0f, "你没有足够的金币"},
        {"video never reports back", true, false, 10.0f, false, 10.0f, ""},
        {"gold, exactly the price", false, true, 300.0f, true, 0.0f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setGold(c.gold);
        toasts->display("");
        ads.videosComplete = c.videoCompletes;
        manager->btnPause();
        manager->onPenSkipPanel();
        EXPECT_EQ(page(), "SkipPage");
        EXPECT_EQ(manager->skipPriceText->text, "消耗金币: 300");
        c.video ? manager->skipButtonOnClick() : manager->btnSkipLevel();
        EXPECT_EQ(toast(), c.toast);
        EXPECT_EQ(manager->victoryPaid(), c.won);
        if (!c.won) {
            EXPECT_EQ(page(), "SkipPage");
            EXPECT_FLOAT_EQ(gold(), c.goldAfter);
            manager->btnResume();
            continue;
        }
        // Until the victory page comes, the skip page takes no taps and charges nothing.
        EXPECT_FALSE(group->interactable);
        manager->btnSkipLevel();
        manager->skipButtonOnClick();
        waitForVictoryPage();
        EXPECT_TRUE(group->interactable);
        EXPECT_EQ(page(), "VicPage");
        // A skip wins with the stars collected so far (none here): the first-win stamina only.
        EXPECT_FLOAT_EQ(gold(), c.goldAfter);
    }
}

TEST_F(LevelPagesTest, VideoSkipWinsToo) {
    setGold(0.0f);
    manager->onPenSkipPanel();
    manager->skipButtonOnClick();
    waitForVictoryPage();
    EXPECT_EQ(page(), "VicPage");
    EXPECT_FLOAT_EQ(gold(), 0.0f);
}

struct PayoutCase {
    const char* name;
    int storedStars;  // best stars saved before this win
    int pickups;      // star-worth pickups in the level
    int taken;
    int unlockedBefore;
    int level;
    float goldAfter;
    int livesAfter;   // starting from 3
    int storedAfter;
    int unlockedAfter;
    const char* firstWinLabel;
    const char* starLabel;
};

class VictoryPayout : public LevelPagesTest, public ::testing::WithParamInterface<PayoutCase> {};

TEST_P(VictoryPayout, PaysStarsAndFirstWinStaminaAndNeverLowersProgress) {
    const PayoutCase& c = GetParam();
    GameConfig config(*store);
    config.setCurrentLevel(c.level);
    config.setCurrentScene("Forest" + std::to_string(c.level));
    if (c.storedStars > 0) config.setStarLevel(config.currentScene(), c.storedStars);
    config.setLevelUnlock(c.unlockedBefore);
    ASSERT_TRUE(stamina->consumeLives(2));
    int pickups[3];
    for (int i = 0; i < c.pickups; ++i) manager->initStar(&pickups[i]);
    for (int i = 0; i < c.taken; ++i) manager->findStar(&pickups[i]);

    manager->pVic();
    manager->pVic();  // a second caller (a looping clip) pays nothing more
    EXPECT_EQ(page(), "GamePage");  // the page waits a second of real time
    waitForVictoryPage();
    EXPECT_EQ(page(), "VicPage");
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_FLOAT_EQ(gold(), c.goldAfter);
    EXPECT_EQ(lives(), c.livesAfter);
    EXPECT_EQ(config.starLevel(config.currentScene()), c.storedAfter);
    EXPECT_EQ(config.levelUnlock(), c.unlockedAfter);
    EXPECT_EQ(manager->bonusStarText->text, c.firstWinLabel);
    EXPECT_EQ(manager->goldCompleteText->text, c.starLabel);
    EXPECT_EQ(manager->coinRewardText->text, "额外获得 25 奖励");
    EXPECT_EQ(store->getInt("WinCount"), 1);
    EXPECT_EQ(store->getInt("tutorial"), 2);
    EXPECT_FALSE(store->hasPendingChanges());  // what was won survives a killed game
}

INSTANTIATE_TEST_SUITE_P(
    Wins, VictoryPayout,
    ::testing::Values(
        PayoutCase{"first win", 0, 3, 3, 0, 1, 60.0f, 4, 3, 1, "首次通关奖励 : +1", "3 星过关奖励 : +3x20"},
        PayoutCase{"replay with fewer stars", 3, 3, 1, 9, 4, 5.0f, 3, 3, 9, "首次通关奖励 : +0", "1 星过关奖励 : +1x5"},
        PayoutCase{"replay with more stars", 1, 3, 2, 4, 4, 10.0f, 3, 2, 4, "首次通关奖励 : +0", "2 星过关奖励 : +2x5"},
        PayoutCase{"no stars: still a first win next time", 0, 4, 1, 0, 2, 0.0f, 4, 0, 2, "首次通关奖励 : +1", "0 星过关奖励 : +0x20"}),
    [](const ::testing::TestParamInfo<PayoutCase>& param) {
        std::string name = param.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

TEST_F(LevelPagesTest, ExtraRewardPaysOnceAfterTheVictory) {
    setGold(0.0f);
    manager->onGetDoubleReward();  // before any victory: nothing
    EXPECT_FLOAT_EQ(gold(), 0.0f);
    manager->pVic();
    waitForVictoryPage();
    EXPECT_TRUE(bonusButton->interactable);
    manager->doubleReward();
    EXPECT_EQ(toast(), "你获得了 25 金币");
    manager->doubleReward();
    manager->onGetDoubleReward();  // the channel's video reward path: also only once
    EXPECT_FLOAT_EQ(gold(), 25.0f);
    EXPECT_FALSE(bonusButton->interactable);
}

TEST_F(LevelPagesTest, NextTakesStaminaAndGoesToTheNextLevel) {
    engine.addScene("Forest2", [](engine::Scene&, std::string&) { return true; });
    manager->pVic();
    waitForVictoryPage();
    ASSERT_EQ(lives(), 5);
    manager->btnNext();
    EXPECT_TRUE(SceneChanges::isLoading());
    manager->btnNext();  // a second press during the exit starts nothing
    EXPECT_EQ(lives(), 4);
    GameConfig config(*store);
    EXPECT_EQ(config.currentLevel(), 2);
    EXPECT_EQ(config.currentLevelId(), 2);
    EXPECT_EQ(config.currentScene(), "Forest2");
    EXPECT_EQ(timeScale(), 1.0f);
    engine::LogCapture capture;
    engine.step();  // the exit ends (there is no transition): the loading screen is asked for
    EXPECT_FALSE(SceneChanges::isLoading());
    EXPECT_EQ(LoadingSceneManager::sceneToLoad(), "Forest2");
    EXPECT_EQ(UIManager::pageOpen, "");
}

TEST_F(LevelPagesTest, NextWithoutStaminaStaysOnTheVictoryPage) {
    engine.addScene("Forest2", [](engine::Scene&, std::string&) { return true; });
    manager->pVic();
    waitForVictoryPage();
    ASSERT_TRUE(stamina->consumeLives(5));
    manager->btnNext();
    EXPECT_EQ(toast(), "你的体力已经用光了");
    EXPECT_EQ(page(), "VicPage");
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_FALSE(SceneChanges::isLoading());
    EXPECT_EQ(GameConfig(*store).currentLevel(), 1);
}

TEST_F(LevelPagesTest, NextAfterTheLastLevelGoesHomeForFree) {
    GameConfig config(*store);
    config.setCurrentLevel(70);
    config.setCurrentScene("Desert20");
    manager->pVic();
    waitForVictoryPage();
    ASSERT_TRUE(stamina->consumeLives(5));  // no stamina needed
    manager->btnNext();
    EXPECT_EQ(toast(), "");
    engine.step();
    EXPECT_EQ(LoadingSceneManager::sceneToLoad(), "Home");
    EXPECT_EQ(config.currentLevel(), 70);
    EXPECT_EQ(config.currentScene(), "Desert20");
}

TEST_F(LevelPagesTest, NextToALevelThisBuildLacksGoesHomeUncharged) {
    manager->pVic();
    waitForVictoryPage();
    manager->btnNext();
    engine.step();
    EXPECT_EQ(LoadingSceneManager::sceneToLoad(), "Home");
    EXPECT_EQ(lives(), 5);
    EXPECT_EQ(GameConfig(*store).currentLevel(), 1);
}

TEST_F(LevelPagesTest, ReplayAndHomeLeaveWithTimeRunning) {
    setReadPanel(true);
    manager->btnPause();
    manager->btnReplay();
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_FALSE(isReadPanel());  // the ready panel it opens shows no back button
    EXPECT_TRUE(SceneChanges::isLoading());
    manager->btnHome();  // refused while the replay leaves
    engine.step();
    EXPECT_EQ(UIManager::pageOpen, "ReadyPage");
    EXPECT_FALSE(SceneChanges::isLoading());

    manager->btnHome();
    engine.step();
    EXPECT_EQ(UIManager::pageOpen, "HomePage");
    EXPECT_EQ(LoadingSceneManager::sceneToLoad(), "Home");
}

}  // namespace
}  // namespace game
