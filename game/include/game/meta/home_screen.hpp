#pragma once
// The home screen (registered as "buttonStartGame"): set up when it starts, and the handlers
// of its buttons, which switch pages, play the click and make the home screen's ad requests.
//
// Start runs every step even when one of them fails (a missing object, a bad saved date):
// each is logged and the next goes on, so the time scale is always back at 1 afterwards.
// The first start ever opens the sign-in calendar after a second and remembers that it has.
// The world map learns the highest passed level in the screen's creation step, before any
// map builds its buttons.
//
// The sign-in calendar pays only its open day, once per local date of `today`: a repeated
// press, a second video completion, or a plain claim while the doubling video is still out
// pays nothing. A video that does not complete pays nothing and leaves the plain claim open.
#include "game/core/scene_singleton.hpp"
#include "game/meta/home_keys.hpp"

#include "engine/core/date_time.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class ComponentRegistry;
class GameObject;
}  // namespace engine

namespace game {

class HomeScreen : public SceneSingleton<HomeScreen> {
public:
    static constexpr double kCalendarDelaySeconds = 1.0;

    // Scene settings.
    engine::Ref<engine::GameObject> snow;           // snowfall, shown when the remote settings ask for it
    engine::Ref<engine::GameObject> dayAwardPanel;  // the sign-in calendar
    /// Per day, the claim group (child 0 plain, child 1 doubled); taken from the panel's
    /// SignInPanel when the scene leaves them empty.
    std::vector<engine::Ref<engine::GameObject>> dayAwardButtons;
    std::vector<engine::Ref<engine::GameObject>> dayGetAwardButtons;  // per day, its claimed mark
    engine::Ref<engine::GameObject> doubleAwardButton;
    /// The day a doubled claim pays for.
    int currentDoubleIndex = 0;

    /// The key of the first-launch flag.
    const std::string isFirstGame{home_keys::kFirstGame};
    /// Local time when the screen started.
    engine::DateTime today;
    /// The last sign-in claim as read when the screen started; the smallest date when none.
    engine::DateTime dayGetAwardTimesDay;

    /// Gives the world map the saved progress before any map builds its buttons.
    void awake() override;
    void start() override;

    // Button handlers.
    void btnPlay();
    void noThank();
    void btnBack();
    void onPressTimeRewardBtn();
    void onCloseSelectLevel();
    void onBackToHome();
    void shop();
    void onPressSettingButton();
    void onClosePopup();
    void onCloseReadyPanel();
    void xQuitGame();
    /// Ends the app at once.
    void quitGame();
    /// The host's exit flow (its exit dialog where there is a host).
    void exitGame();
    void rate() {}
    /// Lays the calendar out for `today` and opens it.
    void showDayAward();
    void hideDayAward();
    /// Claims day `day` (0..5) at the plain rate; only the open day pays.
    void getAward(int day);
    /// Asks for a rewarded video whose completion runs getDoubleAward on the live screen.
    void onDoubleAwardVideo();
    /// Claims day `currentDoubleIndex` at the doubled rate; only the open day pays. Also
    /// called by the channel's SDK manager when it reports a completed sign-in video.
    void getDoubleAward();

    /// True once the first-launch calendar routine has been started by this screen.
    bool calendarScheduled() const { return static_cast<bool>(m_calendar); }

private:
    engine::Routine openCalendarLater();
    template <typename Step>
    void runStep(std::string_view what, Step&& step);
    void showPage(std::string_view page);
    void showPreviousPage();
    static void click();
    static void requestInterstitial();

    void takeCalendarObjects();
    void layOutCalendar();
    void afterClaim(bool paid);

    engine::RoutineHandle m_calendar;
    bool m_videoPending = false;  // a doubling video was asked for and has not completed
};

void registerHomeScreen(engine::ComponentRegistry& registry);

}  // namespace game
