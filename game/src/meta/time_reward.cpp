/*
 * Runs a timed wait that ends in gold for a watched ad, and the screen around it. TimeReward keeps
 * one deadline and starts a fresh wait whenever it is enabled. TimeRewardUI polls that deadline on
 * each update for its label, button and light; a press asks for a rewarded video, and the
 * completion pays the gold and restarts the wait, which turns the button off again. BoxReward
 * drives its own light from DailyPanel instead and does not look at the wait.
 */
#include "game/meta/time_reward.hpp"

#include "game/core/audio_manager.hpp"
#include "game/core/event_bus.hpp"
#include "game/localization/localization.hpp"
#include "game/meta/daily_panel.hpp"
#include "game/meta/daily_quests.hpp"
#include "game/meta/home_screen.hpp"
#include "game/services/ad_requests.hpp"
#include "game/services/toast_manager.hpp"
#include "game/session/game_config.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"

#include <fmt/format.h>

namespace game {
namespace {

constexpr std::string_view kNoti = "Noti";

engine::TimeSpan waitLength() {
    return engine::TimeSpan(GameConfig::kTimeRewardMinutes * engine::TimeSpan::kPerMinute);
}

}  // namespace

// --- TimeReward ---------------------------------------------------------------------------

void TimeReward::onEnable() {
    resetTime();
}

void TimeReward::update() {
    timeCountDown = timeLeft();
    // Shown as a local time: where the wait ends by the device clock as it reads now.
    startTime = engine().wallClock().nowLocal() + timeCountDown;
}

void TimeReward::resetTime() {
    // The deadline must be set before timeCountDown below, because timeLeft() is worked out from
    // it.
    m_readyAtSeconds = engine().monotonicClock().nowSeconds() + waitLength().totalSeconds();
    startTime = engine().wallClock().nowLocal() + waitLength();
    timeCountDown = timeLeft();
}

// Nothing is clamped here: once the deadline has passed the result is negative, so callers test
// for zero or less.
engine::TimeSpan TimeReward::timeLeft() const {
    // Real time, not the device clock: the wait is never saved, so the monotonic clock covers
    // all of it, and setting the clock forward cannot skip it nor setting it back stretch it.
    return engine::TimeSpan::fromSeconds(m_readyAtSeconds - engine().monotonicClock().nowSeconds());
}

// --- TimeRewardUI -------------------------------------------------------------------------

std::string TimeRewardUI::labelFor(engine::TimeSpan left) {
    if (left > engine::TimeSpan{}) {
        // The fraction of a second is dropped, so 125.9 s reads 02:05 and the last moment reads
        // 00:00 while the wait still runs. Minutes do not roll over into hours: 3600 s reads
        // 60:00.
        const long long seconds = left.microseconds() / engine::TimeSpan::kPerSecond;
        return fmt::format("{:02}:{:02}", seconds / 60, seconds % 60);
    }
    return translateFormat("+{0} 金币", {std::to_string(GameConfig::kGoldAdReward)});
}

void TimeRewardUI::update() {
    const TimeReward* reward = TimeReward::tryInstance();
    if (!reward) return;
    const engine::TimeSpan left = reward->timeLeft();
    const bool ready = left <= engine::TimeSpan{};
    std::string label = labelFor(left);
    // The text is set only when the label differs from the last one, so about once a second while
    // the wait runs.
    if (timeCountDownText && label != m_shown) timeCountDownText->setText(label);
    m_shown = std::move(label);
    if (watchAdsBtn) watchAdsBtn->interactable = ready;
    // Unlit again once a new wait runs, so the light always means "ready".
    if (animatorBtn) animatorBtn->setBool(kNoti, ready);
}

// The callback captures nothing and grantReward() looks the reward up again, so it does not depend
// on this screen still being there when the video ends.
void TimeRewardUI::onPressWatchAds() {
    const TimeReward* reward = TimeReward::tryInstance();
    if (!reward || !reward->ready()) return;
    adRequests().requestRewardVideoAd([] {
        // Counted before the payout, so a watched video adds to the quest even when grantReward()
        // pays nothing.
        DailyQuests::count(engine::Engine::current().store(), quest_keys::kWatchAds);
        grantReward();
    });
}

int TimeRewardUI::grantReward() {
    // Only a live screen whose wait has run out is paid: a second completion finds a new wait.
    TimeReward* reward = TimeReward::tryInstance();
    if (!reward || !reward->ready()) return 0;
    engine::KeyValueStore& store = engine::Engine::current().store();
    GameConfig config(store);
    config.setGold(config.gold() + static_cast<float>(GameConfig::kGoldAdReward));
    // Gold is set and flushed before the wait restarts and UpdateCoin is posted, so listeners run
    // after the payout.
    store.flush();
    reward->resetTime();
    engine::log::info("Timed reward: +{} gold", GameConfig::kGoldAdReward);
    EventBus::instance().post(EventId::UpdateCoin, reward);
    ToastMgr::show(translateFormat("成功! + {0} 金币", {std::to_string(GameConfig::kGoldAdReward)}));
    return GameConfig::kGoldAdReward;
}

void TimeRewardUI::onClosePopup() {
    if (AudioManager* audio = AudioManager::tryInstance()) audio->shot("Click");
    if (HomeScreen* home = HomeScreen::tryInstance()) home->onClosePopup();
}

// --- TimeRewardsHS and BoxReward ----------------------------------------------------------

void TimeRewardsHS::start() {
    if (btnNo) btnNo->setActive(true);
    if (timeText) timeText->gameObject().setActive(false);
}

void BoxReward::awake() {
    // An animator wired in the scene wins; otherwise the one on the same object is used.
    if (!animBoxReward) animBoxReward = getComponent<engine::Animator>();
}

void BoxReward::update() {
    // The wired panel is preferred; DailyPanel's instance stands in when the reference is empty.
    DailyPanel* panel = stamina ? stamina.get() : DailyPanel::tryInstance();
    if (panel && animBoxReward) animBoxReward->setBool(kNoti, panel->canGetBonus());
}

void registerTimeReward(engine::ComponentRegistry& registry) {
    registry.add<TimeReward>("TimeReward").operation("ResetTime", &TimeReward::resetTime);
    registry.add<TimeRewardUI>("TimeRewardUI")
        .field("watchAdsBtn", &TimeRewardUI::watchAdsBtn)
        .field("timeCountDownText", &TimeRewardUI::timeCountDownText)
        .field("animatorBtn", &TimeRewardUI::animatorBtn)
        .operation("OnPressWatchAds", &TimeRewardUI::onPressWatchAds)
        .operation("OnClosePopup", &TimeRewardUI::onClosePopup);
    registry.add<TimeRewardsHS>("TimeRewardsHS")
        .field("timeText", &TimeRewardsHS::timeText)
        .field("btnNo", &TimeRewardsHS::btnNo);
    registry.add<BoxReward>("BoxReward")
        .field("stamina", &BoxReward::stamina)
        .field("animBoxReward", &BoxReward::animBoxReward);
}

}  // namespace game
