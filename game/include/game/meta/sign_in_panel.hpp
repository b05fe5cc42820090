#pragma once
// The sign-in calendar's own objects, on the calendar panel's root (registered as
// "SignInPanel"): its day groups, claimed marks and double-claim button, for the home screen
// to lay out; and its buttons' handlers, which go to the live home screen. The calendar can
// so be one template instanced in the home scene, with the home screen pointing only at its
// root.
#include "game/meta/sign_in_calendar.hpp"

#include "engine/core/component.hpp"
#include "engine/core/date_time.hpp"
#include "engine/core/object.hpp"

#include <functional>
#include <vector>

namespace engine {
class ComponentRegistry;
class GameObject;
class Selectable;
}  // namespace engine

namespace game {

class SignInPanel : public engine::Component {
public:
    /// Per day, the claim group: child 0 the plain claim, child 1 the claim doubled by a video.
    std::vector<engine::Ref<engine::GameObject>> dayAwardButtons;
    /// Per day, the claimed mark.
    std::vector<engine::Ref<engine::GameObject>> dayGetAwardButtons;
    engine::Ref<engine::GameObject> doubleAwardButton;
    /// Where the keyboard and gamepad focus starts when no day is open.
    engine::Ref<engine::Selectable> closeButton;

    // Bound to the calendar's buttons: the click, then the home screen's handler (nothing
    // without a home screen).
    void getAward(int day);
    void onDoubleAwardVideo();
    void hideDayAward();
};

/// Shows each day of `view` on the calendar's objects: a claimed day hides its group and shows
/// its mark; an open day's buttons are white and enabled, a locked day's grey and disabled.
/// Days past the six that pay stay locked. Returns the open day's plain claim button, if any.
engine::Selectable* showSignInDays(const SignInCalendar::View& view,
                                   const std::vector<engine::Ref<engine::GameObject>>& dayAwardButtons,
                                   const std::vector<engine::Ref<engine::GameObject>>& dayGetAwardButtons);

/// The same calendar where it stands alone (registered as "DailyAwardFrame"): plain claims
/// only, no ads, no close of its own.
class DailyAwardFrame : public engine::Component {
public:
    engine::Ref<engine::GameObject> dayAwardPanel;
    std::vector<engine::Ref<engine::GameObject>> dayAwardButtons;
    std::vector<engine::Ref<engine::GameObject>> dayGetAwardButtons;
    engine::Ref<engine::GameObject> doubleAwardButton;
    int currentDoubleIndex = 0;
    /// Local time when the frame started; claims are dated with it.
    engine::DateTime today;
    engine::DateTime dayGetAwardTimesDay;

    void start() override;
    void showDayAward();
    /// Claims day `day` at the plain rate; only the open day pays.
    void onGetAwardBtnClick(int day);
    /// Only keeps the callback.
    void showReward(std::function<void()> callback) { m_reward = std::move(callback); }

private:
    std::function<void()> m_reward;
};

void registerSignInPanel(engine::ComponentRegistry& registry);

}  // namespace game
