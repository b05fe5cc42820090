/*
 * Runs one level: the controlled character, stars, deaths and revival, pausing, skipping, victory
 * and the way to another scene. update polls the swap button and the door flags; a win starts
 * victory, which leads through pVic and onDelayVictory to payVictory, and a skip joins that path
 * at pVic. m_isCalWin, m_victoryPaid and m_bonusPaid each let one step happen once per level. The
 * death, pause and victory pages stop game time through the time scale, so resuming or leaving
 * must set it back to 1.
 */
#include "game/session/game_manager.hpp"

#include "game/core/audio_manager.hpp"
#include "game/core/event_bus.hpp"
#include "game/core/pages.hpp"
#include "game/core/tags.hpp"
#include "game/core/ui_manager.hpp"
#include "game/localization/localization.hpp"
#include "game/mechanisms/door_flags.hpp"
#include "game/meta/daily_quests.hpp"
#include "game/meta/scene_changes.hpp"
#include "game/services/ad_requests.hpp"
#include "game/services/service_hooks.hpp"
#include "game/services/toast_manager.hpp"
#include "game/session/game_config.hpp"
#include "game/session/level_names.hpp"
#include "game/session/victory_reward.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/mathf.hpp"
#include "engine/input/input.hpp"
#include "engine/io/resources.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/fading_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "packages/camera2d/camera_follower.hpp"
#include "packages/lives/lives_manager.hpp"
#include "packages/tween/tween.hpp"

namespace game {

namespace {

constexpr float kTitleSlideTo = 800.0f;
constexpr float kTitleSlideSeconds = 2.0f;
constexpr float kTitleSlideDelay = 2.5f;
// The longest step moveOnto may take in one call.
constexpr float kDoorReach = 3000.0f;
constexpr double kVictoryPause = 1.0;
constexpr double kVictoryPageDelay = 1.0;      // real seconds
constexpr float kUnanimatedDeathSeconds = 1.0f;
constexpr double kVictoryAnimationLimit = 5.0;  // game seconds before the page opens anyway
constexpr const char* kNotEnoughGoldToRevive = "金币不足";
constexpr const char* kNotEnoughGoldToSkip = "你没有足够的金币";
constexpr const char* kNoStamina = "你的体力已经用光了";
constexpr const char* kPricePattern = "消耗金币: {0}";
constexpr const char* kStartKeys[] = {"saveInviRate", "PlayerDies", "SaleAds", "inviPopAds"};

void click() {
    if (AudioManager* audio = AudioManager::tryInstance()) audio->shot("Click");
}

// The full-screen slot has no ad in this build: its callback runs at once without one.
void showFull(const std::function<void(bool)>& callback) {
    if (callback) callback(false);
}

void postCoinUpdate(engine::Component* sender) {
    EventBus::instance().post(EventId::UpdateCoin, sender);
}

// A UI anchor answers with its RectTransform's world position, any other object with its plain
// transform. An unset anchor gives the zero vector.
engine::Vec3 anchorPosition(const engine::Ref<engine::GameObject>& anchor) {
    if (!anchor) return {};
    if (auto* rect = anchor->getComponent<engine::RectTransform>()) return rect->worldPosition();
    return anchor->transform().position();
}

}  // namespace

// Repeats the uninstall from onDestroy, so the referee is told on either path before this object's
// memory goes.
GameManager::~GameManager() {
    CharacterReferee::uninstall(this);
}

void GameManager::awake() {
    SceneSingleton<GameManager>::awake();
    // The base awake can mark this object for destruction. Leaving here keeps such a manager from
    // clearing the doors or installing itself as the referee.
    if (destroyRequested()) return;
    // A new level starts with its doors closed, whatever the last level left behind.
    DoorFlags::clear();
    CharacterReferee::install(this);
    GameConfig config = GameConfig::current();
    // Without resources, or without an entry for the saved level id, m_levelInfo stays empty and
    // the level still runs.
    if (const engine::Resources* resources = engine().resources()) {
        std::string error;
        LevelCatalogue catalogue = LevelCatalogue::load(*resources, error);
        if (!error.empty()) engine::log::error("GameManager: {}", error);
        m_levelInfo = catalogue.find(config.currentLevelId());
    }
    if (!m_levelInfo) {
        engine::log::warn("GameManager: no catalogue entry for level {}; using the default prices",
                          config.currentLevelId());
    }
    m_fireObject = engine().findWithTag(tags::kFireCharacter);
    m_iceObject = engine().findWithTag(tags::kIceCharacter);
    followControlled();
    if (keyFire) keyFire->setActive(false);
    if (keyIce) keyIce->setActive(false);
}

void GameManager::start() {
    engine::KeyValueStore& store = engine().store();
    // Only absent keys are written, so counts from earlier sessions survive a level start. has is
    // asked because getInt with a default could not tell a missing key from a stored 0.
    for (const char* key : kStartKeys) {
        if (!store.has(key)) {
            store.setInt(key, 0);
            store.flush();
        }
    }
    m_isCalWin = false;
    m_swapLatch = true;
    m_fireObject = engine().findWithTag(tags::kFireCharacter);
    m_iceObject = engine().findWithTag(tags::kIceCharacter);
    followControlled();  // characters placed after the manager are found now
    engine::log::info("初始化swap为：{}", m_swapLatch ? "True" : "False");
    adRequests().showFloatIcon();
    if (store.getInt("SaleAds", 0) == 5) {
        store.setInt("inviPopAds", 1);
        store.flush();
    }
    if (textlv) {
        showLevelTitle();
        packages::Tween::moveLocalY(textlv->gameObject(), kTitleSlideTo, kTitleSlideSeconds, {.delay = kTitleSlideDelay});
    }
    // Set without notifying, so that showing the count does not set off the slider's change
    // listeners.
    if (starSlider) starSlider->setValueWithoutNotify(m_stars.fraction());
}

void GameManager::onDestroy() {
    CharacterReferee::uninstall(this);
}

// Replaces the whole target list rather than one entry. A swap while CameraZoom shows the whole
// level therefore drops the level centre it had put there, and the camera goes to the new
// character. When the controlled character is missing, the list stays empty.
void GameManager::followControlled() {
    packages::CameraFollower* follower = packages::CameraFollower::main();
    if (!follower) return;
    follower->targets.clear();
    engine::Ref<engine::GameObject> target = fire ? m_fireObject : m_iceObject;
    if (target) follower->targets.push_back({target});
}

void GameManager::showLevelTitle() {
    // Stored before either return, so a title that is just the scene name also counts as up to
    // date. Otherwise update would call this again every frame after a language change.
    m_titleRevision = Localization::instance().languageRevision();
    if (!textlv) return;
    // A map outside the level numbering (a mechanism showcase) is titled by its own name
    // rather than by whichever level was played last.
    const std::string& scene = gameObject().scene().name();
    if (!levelForSceneName(scene)) {
        textlv->setText(scene);
        return;
    }
    textlv->setText(translateFormat("关卡 {0}", {std::to_string(GameConfig::current().currentLevel())}));
}

void GameManager::update() {
    pauseHotkey();
    // The title follows a language chosen on the settings page while the level runs.
    if (textlv && Localization::instance().languageRevision() != m_titleRevision) showLevelTitle();
    FireController* fireCharacter = FireController::tryInstance();
    IceController* iceCharacter = IceController::tryInstance();
    if (fireCharacter && fireCharacter->arrow) fireCharacter->arrow->setActive(fire);
    if (iceCharacter && iceCharacter->arrow) iceCharacter->arrow->setActive(!fire);
    // Each character has its own timer, index 0 for fire and 1 for ice, so two deaths close
    // together do not share a second.
    finishUnanimatedDeath(fireCharacter, m_unanimatedDeath[0]);
    finishUnanimatedDeath(iceCharacter, m_unanimatedDeath[1]);

    // A level without a swap button reads as None, which never swaps and merely keeps the latch
    // armed.
    ButtonState swapState = btnSwap ? btnSwap->currentState() : ButtonState::None;
    if (swapState == ButtonState::Held && m_swapLatch) {
        engine::log::info("变换身份");
        m_swapLatch = false;
        // The flip comes first because the effect's position and followControlled both go by the
        // new value of fire. The effect appears on the character that takes over, not on the one
        // left behind.
        fire = !fire;
        engine::GameObject* now = (fire ? m_fireObject : m_iceObject).get();
        if (now && effectStar) engine().instantiate(*effectStar, now->transform().position(), now->transform().rotation());
        followControlled();
    }
    // One hold swaps once: the latch re-arms only when the button is fully up.
    if (swapState == ButtonState::None) m_swapLatch = true;

    if (DoorFlags::won()) m_win = true;
    // won can stay true for many frames, and m_isCalWin lets only the first of them start the
    // routine. From here on die ignores further deaths, and both skip buttons refuse to act.
    if (m_win && !m_isCalWin) {
        engine::log::info("1");
        m_isCalWin = true;
        if (fireCharacter) fireCharacter->openDoor();
        if (iceCharacter) iceCharacter->openDoor();
        startRoutine(victory());
    }
}

// Plays the win in stages: sound and quest count, both characters put on their doors, a pause, the
// victory animations, then the page. The first pause and the time limit run on game time, so they
// stand still while the level is paused.
engine::Routine GameManager::victory() {
    if (AudioManager* audio = AudioManager::tryInstance()) audio->shot("Win");
    engine::KeyValueStore& store = engine().store();
    DailyQuests::count(store, quest_keys::kWin);
    auto moveOnto = [](engine::GameObject* character, const engine::Ref<engine::GameObject>& door) {
        if (!character || !door) return;  // a level without that door: nothing to stand on
        engine::Vec3 at = character->transform().position();
        // moveTowards stops at the target when the step would pass it. A character 40 units away
        // lands exactly on the door; one 3500 units away would end 500 short.
        character->transform().setPosition(engine::mathf::moveTowards(at, door->transform().position(), kDoorReach));
    };
    moveOnto(m_fireObject.get(), DoorFlags::fireDoor);
    moveOnto(m_iceObject.get(), DoorFlags::iceDoor);
    co_await engine::waitSeconds(kVictoryPause);
    for (CharacterController* character :
         {static_cast<CharacterController*>(FireController::tryInstance()), static_cast<CharacterController*>(IceController::tryInstance())}) {
        // Either character may be absent, and one without an animator still has its glow turned
        // off.
        if (!character) continue;
        if (character->glow) character->glow->setActive(false);
        if (engine::Animator* animator = character->animator()) {
            animator->play(character->rules().victoryState);
            animator->setBool("isVic", true);
        }
    }
    // The fire character's victory clip ends by opening the page. Without that clip (or when
    // its end never comes) the page opens anyway, so a won level is never left hanging.
    FireController* fireCharacter = FireController::tryInstance();
    engine::Animator* animator = fireCharacter ? fireCharacter->animator() : nullptr;
    if (!animator || !animator->isInState(fireCharacter->rules().victoryState)) {
        engine::log::info("GameManager: no victory animation to wait for");
        pVic();
        co_return;
    }
    co_await engine::waitSeconds(kVictoryAnimationLimit);
    // The clip may have called pVic during the wait. payVictory then stops game time, so this line
    // can run much later, once time moves again; the flag makes that late wake-up do nothing.
    if (!m_victoryPaid) {
        engine::log::warn("GameManager: the victory animation never ended; opening the victory page");
        pVic();
    }
}

void GameManager::pVic() {
    // Once per level: a looping clip or a second caller only logs.
    if (m_victoryPaid) {
        engine::log::info("GameManager: the victory page is already open");
        return;
    }
    // Set now, although the payout comes about a second later. If payVictory set it instead, a
    // second call during the delay would start a second routine and pay twice. The flag therefore
    // means that the payout has begun, not that it is finished.
    m_victoryPaid = true;
    engine::log::info("结算胜利界面显示");
    adRequests().requestNativeInterstitialAd(nullptr, 2);
    adRequests().requestWaterFallPatchAd(ad_positions::kPatch1, nullptr);
    startRoutine(onDelayVictory());
}

engine::Routine GameManager::onDelayVictory() {
    // The page that led here (skip, pause) takes no taps while the victory page comes.
    if (pagesGroup) pagesGroup->interactable = false;
    // Real seconds are needed because a skip may come while the pause page holds the time scale at
    // 0, and a wait in game time would then never end.
    co_await engine::waitRealSeconds(kVictoryPageDelay);
    if (pagesGroup) pagesGroup->interactable = true;
    showPage(pages::kVicPage);
    payVictory();
}

// Pays out a win and fills in the victory page. pVic's latch is what limits it to one run per
// level; it has no check of its own.
void GameManager::payVictory() {
    engine::KeyValueStore& store = engine().store();
    GameConfig config(store);
    const LevelInfo& level = prices();
    // The earlier best is read here, before addStar below raises it. With a best of 1 and 3 stars
    // now, forWin gets 1 and 3; after addStar it would get 3 and 3, and the improvement would be
    // lost.
    VictoryReward reward = VictoryReward::forWin(config.starLevel(config.currentScene()), m_stars.stars(), level);
    config.setGold(config.gold() + static_cast<float>(reward.gold));
    if (reward.stamina > 0) giveStamina(reward.stamina);
    if (bonusStarText) bonusStarText->setText(reward.firstWinLabel());
    if (goldCompleteText) goldCompleteText->setText(reward.starRewardLabel());
    if (coinRewardText) coinRewardText->setText(extraRewardLabel(level.coinBonus));
    if (doubleRewardButton) doubleRewardButton->interactable = true;
    // Freezes the level behind the victory page. btnNext, btnReplay and btnHome set the scale back
    // to 1 on the way out.
    engine().time().setTimeScale(0.0f);
    addStar();
    int wins = store.getInt("WinCount", 0) + 1;
    store.setInt("WinCount", wins);
    // Logs on wins 5, 10, 15 and so on, until btnYesRate stores 1 under Rated.
    if (store.getInt("Rated", 0) == 0 && wins % 5 == 0) engine::log::info("想要展示评价功能GameManager");
    postCoinUpdate(this);
    // A missing key reads as 1, so the first win moves a new save to 2. Any other stored value is
    // left alone.
    if (store.getInt("tutorial", 1) == 1) store.setInt("tutorial", 2);
    // The payout, stars and unlock are durable at once: a game killed on the victory page
    // keeps what it won.
    store.flush();
}

void GameManager::die() {
    if (m_isCalWin) return;  // a stopped character touched during the victory wait
    engine::KeyValueStore& store = engine().store();
    store.setInt("PlayerDies", store.getInt("PlayerDies", 0) + 1);
    store.flush();
    // Game time stays stopped while the revive page is open; a revive sets the scale back to 1.
    engine().time().setTimeScale(0.0f);
    adRequests().requestNativeInterstitialAd(nullptr);
    showPage(pages::kRevivePage);
    if (reviveCostText) reviveCostText->setText(translateFormat(kPricePattern, {std::to_string(prices().coinRevive)}));
}

void GameManager::findStar(const void* pickup) {
    // The pickup's address serves only as its identity and is not followed here. When take refuses
    // it, the slider stays as it is.
    if (!m_stars.take(pickup)) return;
    if (starSlider) starSlider->setValueWithoutNotify(m_stars.fraction());
}

void GameManager::findKey(bool isFire) {
    // A reference to the chosen member, so one line below serves both keys. awake hid these icons,
    // and a level may leave either of them unset.
    engine::Ref<engine::GameObject>& icon = isFire ? keyFire : keyIce;
    if (icon) icon->setActive(true);
}

void GameManager::addStar() {
    engine::log::info("Add Star");
    for (std::size_t i = 0; i < starsObj.size(); ++i) {
        // Star i lights when the count is above i: with 2 stars, entries 0 and 1 are on and entry
        // 2 is off. Unset entries are skipped, but they still take up their index.
        if (starsObj[i]) starsObj[i]->setActive(m_stars.stars() > static_cast<int>(i));
    }
    GameConfig config = GameConfig::current();
    // Both setters keep the higher of the old and new values, so a weaker replay takes away
    // neither stars nor unlocked levels. Nothing is flushed here; payVictory does that after its
    // own writes.
    config.setStarLevel(config.currentScene(), m_stars.stars());
    config.setLevelUnlock(config.currentLevel());
}

// --- the level's pages ---------------------------------------------------------------------

void GameManager::showPage(std::string_view name) {
    if (UIManager* ui = UIManager::tryInstance()) ui->showPage(std::string(name));
}

bool GameManager::anyDead() const {
    FireController* fireCharacter = FireController::tryInstance();
    IceController* iceCharacter = IceController::tryInstance();
    return (fireCharacter && fireCharacter->dead) || (iceCharacter && iceCharacter->dead);
}

// Brings back every dead character in one call, so one payment or one video covers both when both
// have died.
void GameManager::reviveDead() {
    // Each revive shows the game page and sets the time scale back to 1.
    if (FireController* fireCharacter = FireController::tryInstance(); fireCharacter && fireCharacter->dead) fireCharacter->revive();
    if (IceController* iceCharacter = IceController::tryInstance(); iceCharacter && iceCharacter->dead) iceCharacter->revive();
}

// Returns false when the lives manager refuses, which btnNext reports to the player. A level
// without a lives manager returns true, so the way to the next level stays open.
bool GameManager::takeStamina(int lives) {
    if (!livesManager) {
        engine::log::error("GameManager: no stamina store in this level; nothing taken");
        return true;
    }
    return livesManager->consumeLives(lives);
}

void GameManager::giveStamina(int lives) {
    if (!livesManager) {
        engine::log::error("GameManager: no stamina store in this level; {} stamina not given", lives);
        return;
    }
    livesManager->giveLives(lives);
}

void GameManager::finishUnanimatedDeath(CharacterController* character, float& deadFor) {
    // A death ends with its clip's last-frame event. A character without an animator has no
    // clip to end, so its death ends here after the same short moment instead.
    if (!character || !character->dead || character->animator()) {
        // Cleared whenever the character is alive or has an animator, so a second death waits its
        // full second again.
        deadFor = 0.0f;
        return;
    }
    // The frame time is zero while the time scale is 0, so a pause does not use up this delay.
    deadFor += engine().time().deltaTime();
    if (deadFor >= kUnanimatedDeathSeconds) character->deathAnimationEnded();
}

void GameManager::pauseHotkey() {
    // The bound pause key and button (P and Start unless rebound) do what the pause button
    // and the pause page's resume do.
    auto* input = engine().system<engine::Input>();
    if (!input) return;
    UIManager* ui = UIManager::tryInstance();
    // A pad pulled out mid-play leaves the character with nobody at the controls.
    if (input->gamepadDisconnected() && ui && ui->currentPage() == pages::kGamePage) {
        engine::log::info("GameManager: the gamepad was unplugged");
        btnPause();
        // Leaving here keeps a pause press in the same frame from finding the pause page already
        // open and resuming at once.
        return;
    }
    if (!input->actionDown(engine::InputAction::Pause)) return;
    if (!ui) return;
    // Only the game and pause pages react. On the revive, skip or victory page the key does
    // nothing, so it cannot restart time behind them.
    if (ui->currentPage() == pages::kGamePage) btnPause();
    else if (ui->currentPage() == pages::kPausePage) btnResume();
}

void GameManager::yesHoiSinh() {
    click();
    // Checked before any gold moves: a second press after a successful revive finds nobody dead
    // and costs nothing.
    if (!anyDead()) {
        engine::log::info("GameManager: nobody to revive; nothing charged");
        return;
    }
    GameConfig config = GameConfig::current();
    const int price = prices().coinRevive;
    if (config.gold() > static_cast<float>(price)) {
        engine::log::info("GameManager: revive for {} gold", price);
        reviveDead();
        // The gold is read again from the store for the subtraction. As this is a loss, setGold
        // leaves the collected total alone.
        config.setGold(config.gold() - static_cast<float>(price));
        postCoinUpdate(this);
    } else {
        ToastMgr::show(kNotEnoughGoldToRevive);
    }
}

void GameManager::reviveButtonOnClick() {
    if (!anyDead()) {
        engine::log::info("GameManager: nobody to revive; no video asked for");
        return;
    }
    // The callback may run long after this call. A Ref tests false once the manager is destroyed,
    // where a captured this would dangle.
    engine::Ref<GameManager> self = this;
    adRequests().requestRewardVideoAd([self] {
        if (!self) return;  // the level is gone
        engine::log::info("GameManager: revive video watched");
        DailyQuests::count(self->engine().store(), quest_keys::kWatchAds);
        self->yesHoiSinhAds();
    });
    click();
}

void GameManager::yesHoiSinhAds() {
    // Asked again although reviveButtonOnClick already did, because the character may have been
    // revived with gold while the video was running. This is also a registered operation that can
    // be called on its own.
    if (!anyDead()) {
        engine::log::info("GameManager: nobody to revive");
        return;
    }
    adRequests().requestNativeInterstitialAd(nullptr);
    reviveDead();
    postCoinUpdate(this);
}

void GameManager::noHoiSinh() {
    click();
    adRequests().requestNativeInterstitialAd(nullptr, 2);
    adRequests().requestWaterFallPatchAd(ad_positions::kPatch1, nullptr);
    engine::Ref<GameManager> self = this;
    // showFull calls back before it returns, so the game over page opens within this call. The
    // result is ignored, because the player has already declined to revive.
    showFull([self](bool) {
        if (self) self->showPage(pages::kGameOverPage);
    });
}

// A video that was not completed ends the attempt on the game over page. A completed one revives
// whoever is dead.
void GameManager::callBackRewardVideo(bool success) {
    if (!success) {
        showPage(pages::kGameOverPage);
        return;
    }
    if (anyDead()) reviveDead();
    engine::log::info(" da xem het");
}

void GameManager::onPressGoldFree() {
    engine::Ref<GameManager> self = this;
    showFull([self](bool) {
        if (self) self->showPage(pages::kTimeRewardPage);
    });
}

void GameManager::btnPause() {
    if (m_victoryPaid) return;  // the victory page is on its way
    click();
    engine::log::info("GameManager: pause");
    adRequests().requestNativeInterstitialAd(nullptr);
    showPage(pages::kPausePage);
    // Stops the level behind the pause page; btnResume is the counterpart that sets the scale back
    // to 1.
    engine().time().setTimeScale(0.0f);
}

void GameManager::btnResume() {
    adRequests().requestNativeInterstitialAd(nullptr);
    click();
    // Goes back to whichever page was open before, rather than naming the game page.
    if (UIManager* ui = UIManager::tryInstance()) ui->showPreviousPage();
    engine().time().setTimeScale(1.0f);
}

void GameManager::onPenSkipPanel() {
    if (m_victoryPaid) return;
    engine::log::info("GameManager: skip page");
    click();
    adRequests().requestNativeInterstitialAd(nullptr);
    // Written before the page is shown, so the player does not see an old price in the current
    // language's pattern.
    if (skipPriceText) skipPriceText->setText(translateFormat(kPricePattern, {std::to_string(GameConfig::kSkipPrice)}));
    showPage(pages::kSkipPage);
}

void GameManager::onCloseSkipPanel() {
    click();
    adRequests().requestNativeInterstitialAd(nullptr);
    engine::log::info("GameManager: skip page closed");
}

void GameManager::btnSkipLevel() {
    click();
    // Both flags are needed. m_isCalWin covers a win whose page has not come yet; m_victoryPaid
    // covers an earlier skip, which goes straight to pVic and leaves m_isCalWin false.
    if (m_victoryPaid || m_isCalWin) {
        engine::log::info("GameManager: the level is already won; nothing charged");
        return;
    }
    GameConfig config = GameConfig::current();
    if (config.gold() >= static_cast<float>(GameConfig::kSkipPrice)) {
        config.setGold(config.gold() - static_cast<float>(GameConfig::kSkipPrice));
        DailyQuests::count(engine().store(), quest_keys::kUseItemSkip);
        postCoinUpdate(this);
        // A skip takes the same path as a win, so it also pays the reward, saves the stars found
        // so far and unlocks the level.
        pVic();
    } else {
        ToastMgr::show(kNotEnoughGoldToSkip);
    }
}

void GameManager::skipButtonOnClick() {
    click();
    if (m_victoryPaid || m_isCalWin) {
        engine::log::info("GameManager: the level is already won; no video asked for");
        return;
    }
    engine::Ref<GameManager> self = this;
    adRequests().requestRewardVideoAd([self] {
        if (!self) return;
        engine::log::info("GameManager: skip video watched");
        DailyQuests::count(self->engine().store(), quest_keys::kWatchAds);
        DailyQuests::count(self->engine().store(), quest_keys::kUseItemSkip);
        // The level may have been won while the video ran. pVic's latch then makes this call only
        // log, while the two quest counts above still stand.
        self->pVic();
    });
}

void GameManager::doubleReward() {
    engine::log::info("点击了结算额外奖励金币按钮");
    click();
    onGetDoubleReward();
}

// Adds the level's fixed coinBonus once instead of doubling what payVictory gave: with a bonus of
// 50, the player gets 50 more whatever the win paid. It needs pVic to have run first.
void GameManager::onGetDoubleReward() {
    if (!m_victoryPaid) {
        engine::log::info("GameManager: no victory yet; no extra reward");
        return;
    }
    if (m_bonusPaid) {
        engine::log::info("GameManager: the extra reward was already given");
        return;
    }
    // Set before the gold is added. The button is switched off at the end, but this is also a
    // registered operation, so the flag is what stops a second payment.
    m_bonusPaid = true;
    const int bonus = prices().coinBonus;
    GameConfig config = GameConfig::current();
    config.setGold(config.gold() + static_cast<float>(bonus));
    ToastMgr::show(extraRewardToast(bonus));
    postCoinUpdate(this);
    if (doubleRewardButton) doubleRewardButton->interactable = false;
}

// Returns the scene's name, not a number; btnNext passes it straight to hasScene.
std::string GameManager::getSceneIndex(int level) {
    return sceneNameForLevel(level);
}

// Moves on in a fixed order: the win is checked, then whether a next level exists and is in the
// build, and only then is stamina taken and the saved position moved. An early exit therefore
// leaves the saved level where it was.
void GameManager::btnNext() {
    if (SceneChanges::isLoading()) return;
    if (!m_victoryPaid) {
        engine::log::warn("GameManager: next level without a win; ignored");
        return;
    }
    engine::log::info("GameManager: next level");
    adRequests().requestNativeInterstitialAd(nullptr);
    adRequests().closePatchAd(ad_positions::kPatch1);
    click();
    // Undoes the freeze from payVictory before any of the scene loads below.
    engine().time().setTimeScale(1.0f);
    GameConfig config = GameConfig::current();
    const int level = config.currentLevel();
    // Levels count from 1, so the one equal to kLevelCount is the last. Testing with >= also sends
    // a saved number beyond the range home.
    if (level >= kLevelCount) {
        // The last level leads home; there is no next level to pay stamina for.
        engine::log::info("GameManager: {} was the last level", config.currentScene());
        SceneChanges::loadScene(std::string(kHomeScene), "");
        return;
    }
    const std::string next = getSceneIndex(level + 1);
    if (!engine().hasScene(next)) {
        // Not charged for a level this build does not have yet.
        engine::log::warn("GameManager: {} is not in this build; going home", next);
        SceneChanges::loadScene(std::string(kHomeScene), "");
        return;
    }
    // Taken after the scene is known to exist and before anything is saved, so a refusal changes
    // no progress.
    if (!takeStamina(GameConfig::kStaminaCost)) {
        ToastMgr::show(kNoStamina);
        return;
    }
    postCoinUpdate(this);
    engine::log::info("GameManager: {}", config.currentScene());
    // Scene, level number and level id move together: from level 4, all three point to level 5.
    // The next manager's awake looks up its prices by the id, and payVictory stores stars under
    // the scene, so a mismatch would mix two levels.
    config.setCurrentScene(next);
    config.setCurrentLevel(level + 1);
    config.setCurrentLevelId(level + 1);
    if (!SceneChanges::isLoading()) SceneChanges::loadScene(config.currentScene(), "");
}

void GameManager::btnReplay() {
    if (SceneChanges::isLoading()) return;
    click();
    engine::log::info("GameManager: replay");
    adRequests().requestNativeInterstitialAd(nullptr);
    adRequests().closeFloatIcon();
    adRequests().closePatchAd(ad_positions::kPatch1);
    adRequests().requestWaterFallPatchAd(ad_positions::kPatch2, nullptr);
    adRequests().closeBanner(ad_positions::kBanner1);
    // A replay goes through the home scene and its ready page instead of reloading this level. The
    // saved level and scene are not touched, so they still name the level just played, and no
    // stamina is taken here.
    SceneChanges::loadSceneWithLoading(std::string(kHomeScene), std::string(pages::kReadyPage));
    setReadPanel(false);
    engine().time().setTimeScale(1.0f);
}

void GameManager::btnHome() {
    if (SceneChanges::isLoading()) return;
    engine::log::info("GameManager: home");
    click();
    engine().time().setTimeScale(1.0f);
    // The callback captures nothing, so it does not depend on this manager still being alive when
    // it runs.
    showFull([](bool) {
        adRequests().closeFloatIcon();
        adRequests().closePatchAd(ad_positions::kPatch1);
        adRequests().requestNativeInterstitialAd(nullptr);
        SceneChanges::loadScene(std::string(kHomeScene), std::string(pages::kHomePage));
    });
}

void GameManager::btnYesRate() {
    click();
    engine::KeyValueStore& store = engine().store();
    // Ends the message that payVictory logs on every fifth win; btnLaterRate stores 0, which keeps
    // it coming.
    store.setInt("Rated", 1);
    store.flush();
    rateGame();
    if (UIManager* ui = UIManager::tryInstance()) ui->showPreviousPage();
}

void GameManager::btnLaterRate() {
    click();
    engine().store().setInt("Rated", 0);
    if (UIManager* ui = UIManager::tryInstance()) ui->showPreviousPage();
}

engine::Vec3 GameManager::worldPositionGold() const { return anchorPosition(coinTrans); }
engine::Vec3 GameManager::worldPositionKeyFire() const { return anchorPosition(keyFTrans); }
engine::Vec3 GameManager::worldPositionKeyIce() const { return anchorPosition(keyITrans); }

// The strings are the registry's own names and need not match the members: effectStar is
// registered as EffectStar and addStar as AddStar. Renaming a member does not call for changing
// its string, and changing a string breaks whatever looks it up by that name.
void registerGameManager(engine::ComponentRegistry& registry) {
    registry.add<GameManager>("GameManager")
        .field("fire", &GameManager::fire)
        .field("livesManager", &GameManager::livesManager)
        .field("btnSwap", &GameManager::btnSwap)
        .field("starSlider", &GameManager::starSlider)
        .field("textlv", &GameManager::textlv)
        .field("reviveCostText", &GameManager::reviveCostText)
        .field("skipPriceText", &GameManager::skipPriceText)
        .field("goldCompleteText", &GameManager::goldCompleteText)
        .field("bonusStarText", &GameManager::bonusStarText)
        .field("coinRewardText", &GameManager::coinRewardText)
        .field("doubleRewardButton", &GameManager::doubleRewardButton)
        .field("pagesGroup", &GameManager::pagesGroup)
        .field("keyFire", &GameManager::keyFire)
        .field("keyIce", &GameManager::keyIce)
        .field("coinTrans", &GameManager::coinTrans)
        .field("keyFTrans", &GameManager::keyFTrans)
        .field("keyITrans", &GameManager::keyITrans)
        .field("EffectStar", &GameManager::effectStar)
        .field("starsObj", &GameManager::starsObj)
        .operation("pVic", &GameManager::pVic)
        .operation("AddStar", &GameManager::addStar)
        .operation("yesHoiSinh", &GameManager::yesHoiSinh)
        .operation("ReviveButtonOnClick", &GameManager::reviveButtonOnClick)
        .operation("YesHoiSinhAds", &GameManager::yesHoiSinhAds)
        .operation("noHoiSinh", &GameManager::noHoiSinh)
        .operation("CallBackRewardVideo", &GameManager::callBackRewardVideoOperation)
        .operation("OnPressGoldFree", &GameManager::onPressGoldFree)
        .operation("btnPause", &GameManager::btnPause)
        .operation("btnResume", &GameManager::btnResume)
        .operation("OnPenSkipPanel", &GameManager::onPenSkipPanel)
        .operation("OnCloseSkipPanel", &GameManager::onCloseSkipPanel)
        .operation("btnSkipLevel", &GameManager::btnSkipLevel)
        .operation("SkipButtonOnClick", &GameManager::skipButtonOnClick)
        .operation("DoubleReward", &GameManager::doubleReward)
        .operation("OnGetDoubleReward", &GameManager::onGetDoubleReward)
        .operation("btnNext", &GameManager::btnNext)
        .operation("btnReplay", &GameManager::btnReplay)
        .operation("btnHome", &GameManager::btnHome)
        .operation("btnYesRate", &GameManager::btnYesRate)
        .operation("btnLaterRate", &GameManager::btnLaterRate);
}

}  // namespace game
