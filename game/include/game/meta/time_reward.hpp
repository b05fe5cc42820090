#pragma once
// The timed reward of the home screen: a wait of GameConfig::kTimeRewardMinutes after which a
// video pays GameConfig::kGoldAdReward gold. Four components:
//  - TimeReward (a scene singleton) keeps when the reward becomes available and the time left;
//    the wait starts whenever it is enabled (every load of the home scene) and on resetTime().
//    It is not saved: a game closed and opened again starts a fresh wait. The wait runs on the
//    engine's monotonic clock, so moving the device clock neither shortens nor lengthens it.
//  - TimeRewardUI shows the countdown "04:59" or, once it has run out, "+25 Gold" with its
//    button usable and the home button lit. Its button asks for a rewarded video; the gold goes
//    only to a live screen whose wait has run out, once, and the wait starts again.
//  - TimeRewardsHS shows its decline button and hides its label when it starts.
//  - BoxReward lights its own animator ("Noti") while the daily bonus can be claimed.
#include "game/core/scene_singleton.hpp"

#include "engine/core/date_time.hpp"
#include "engine/core/object.hpp"

#include <string>

namespace engine {
class Animator;
class Button;
class ComponentRegistry;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class DailyPanel;

class TimeReward : public SceneSingleton<TimeReward> {
public:
    /// When the reward becomes available (local time by the device clock as it reads now).
    engine::DateTime startTime;
    /// The real time left, refreshed every frame; negative once the moment has passed.
    engine::TimeSpan timeCountDown;

    void onEnable() override;
    void update() override;

    /// Starts a new wait from now.
    void resetTime();
    /// The countdown as of the clock now (not just as of the last frame).
    engine::TimeSpan timeLeft() const;
    bool ready() const { return timeLeft() <= engine::TimeSpan{}; }

private:
    double m_readyAtSeconds = 0.0;  // on the engine's monotonic clock
};

class TimeRewardUI : public engine::Component {
public:
    engine::Ref<engine::Button> watchAdsBtn;
    engine::Ref<engine::Text> timeCountDownText;
    engine::Ref<engine::Animator> animatorBtn;  // the home button; bool "Noti" lights it

    void update() override;

    /// The label for `left`: "mm:ss" while it runs, "+25 Gold" after.
    static std::string labelFor(engine::TimeSpan left);

    /// The reward button: a rewarded video, whose completion pays the reward.
    void onPressWatchAds();
    /// Pays the reward when the wait has run out: gold, a toast, the gold labels, and the
    /// wait starts again. Returns the gold paid (0 when the wait still runs).
    static int grantReward();
    /// The page's close button: back to the page before it.
    void onClosePopup();

private:
    std::string m_shown;
};

class TimeRewardsHS : public engine::Component {
public:
    engine::Ref<engine::Text> timeText;
    engine::Ref<engine::GameObject> btnNo;

    void start() override;
};

class BoxReward : public engine::Component {
public:
    engine::Ref<DailyPanel> stamina;  // the daily panel; its own instance when not set
    engine::Ref<engine::Animator> animBoxReward;

    void awake() override;
    void update() override;
};

void registerTimeReward(engine::ComponentRegistry& registry);

}  // namespace game
