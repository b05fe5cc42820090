/*
 * Draws the sign-in calendar and handles its buttons for two components. SignInPanel decides
 * nothing itself: it forwards each press to the HomeScreen. DailyAwardFrame works alone: start()
 * reads the date, showDayAward() draws the calendar, and onGetAwardBtnClick() claims through
 * SignInCalendar, redraws and announces the new gold. The days are drawn by showSignInDays() from
 * a SignInCalendar::View, so the drawing holds no rules about claiming.
 */
#include "game/meta/sign_in_panel.hpp"

#include "game/core/audio_manager.hpp"
#include "game/core/event_bus.hpp"
#include "game/meta/home_keys.hpp"
#include "game/meta/home_screen.hpp"
#include "game/meta/saved_date.hpp"
#include "game/meta/text_data.hpp"

#include "engine/core/field_codec.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/ui_image.hpp"

#include <algorithm>

namespace game {
namespace {

void click() {
    if (AudioManager* audio = AudioManager::tryInstance()) audio->shot("Click");
}

// Returns null after logging, so callers only have to test the pointer.
HomeScreen* home() {
    HomeScreen* screen = HomeScreen::tryInstance();
    if (!screen) engine::log::warn("Sign-in: no home screen for the calendar's buttons");
    return screen;
}

const engine::Color kOpenTint{1.0f, 1.0f, 1.0f, 1.0f};
const engine::Color kLockedTint{0.55f, 0.55f, 0.58f, 1.0f};

// Gives null both for an index outside the list and for an empty slot, so a single test covers
// lists that are short or only partly filled.
template <typename T>
T* entry(const std::vector<engine::Ref<T>>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}

// Both buttons of a day's group white and enabled, or grey and disabled.
void setDayButtons(engine::GameObject& group, bool open) {
    // Touches the first two children at most; a group with one child or none is accepted, and
    // further children keep their look.
    for (int child = 0; child < 2 && child < group.transform().childCount(); ++child) {
        engine::GameObject& button = group.transform().child(child)->gameObject();
        // Image and button are looked up separately, so a child that has only one of them still
        // gets that half.
        if (auto* image = button.getComponent<engine::UiImage>()) image->color = open ? kOpenTint : kLockedTint;
        if (auto* clickable = button.getComponent<engine::Button>()) clickable->interactable = open;
    }
}

}  // namespace

// Shows the award group of each unclaimed day and the mark of each claimed one. Returns the open
// day's first button, for the caller to focus, or null when no day is open or that button is
// missing.
engine::Selectable* showSignInDays(const SignInCalendar::View& view,
                                   const std::vector<engine::Ref<engine::GameObject>>& dayAwardButtons,
                                   const std::vector<engine::Ref<engine::GameObject>>& dayGetAwardButtons) {
    engine::Selectable* focus = nullptr;
    // The longer list sets the count, so nothing in it keeps a stale state. With 7 groups and 5
    // marks the loop runs 7 times, and entry() gives null for marks 5 and 6.
    const int shownDays = static_cast<int>(std::max(dayAwardButtons.size(), dayGetAwardButtons.size()));
    for (int day = 0; day < shownDays; ++day) {
        // Slots beyond the calendar's own days are drawn locked instead of reading past the end of
        // view.days.
        const SignInCalendar::DayState state =
            day < SignInCalendar::kDays ? view.days[static_cast<std::size_t>(day)] : SignInCalendar::DayState::Locked;
        const bool claimed = state == SignInCalendar::DayState::Claimed;
        if (engine::GameObject* group = entry(dayAwardButtons, day)) {
            group->setActive(!claimed);
            setDayButtons(*group, state == SignInCalendar::DayState::Open);
            // A view has at most one open day, so focus is set at most once.
            if (state == SignInCalendar::DayState::Open && group->transform().childCount() > 0) {
                focus = group->transform().child(0)->gameObject().getComponent<engine::Button>();
            }
        }
        if (engine::GameObject* mark = entry(dayGetAwardButtons, day)) mark->setActive(claimed);
    }
    return focus;
}

void SignInPanel::getAward(int day) {
    click();
    if (HomeScreen* screen = home()) screen->getAward(day);
}

void SignInPanel::onDoubleAwardVideo() {
    click();
    if (HomeScreen* screen = home()) screen->onDoubleAwardVideo();
}

// Plays no click of its own, unlike the two handlers above.
void SignInPanel::hideDayAward() {
    if (HomeScreen* screen = home()) screen->hideDayAward();
}

// --- the stand-alone calendar -------------------------------------------------------------

void DailyAwardFrame::start() {
    // Read once and kept: showDayAward() and onGetAwardBtnClick() both judge by this date, so the
    // day drawn as open is the day the claim is checked against.
    today = engine().wallClock().nowLocal();
    dayGetAwardTimesDay = readSavedDateOrMin(engine().store(), home_keys::kDayGetAwardTimesDay);
}

void DailyAwardFrame::showDayAward() {
    const SignInCalendar::View view = SignInCalendar::view(engine().store(), today);
    engine::log::info("Sign-in: day {} of the cycle, claimed today: {}", SignInCalendar::currentDay(engine().store()),
                      view.claimedToday);
    if (doubleAwardButton) doubleAwardButton->setActive(false);
    // With no open day the earlier index stays as it was.
    if (view.openDay) currentDoubleIndex = *view.openDay;
    showSignInDays(view, dayAwardButtons, dayGetAwardButtons);
    if (dayAwardPanel) dayAwardPanel->setActive(true);
}

void DailyAwardFrame::onGetAwardBtnClick(int day) {
    if (doubleAwardButton) doubleAwardButton->setActive(false);
    // Tests whether a claim took place, not how much it paid: a day worth 0 gold would still go on
    // to the redraw. A refused claim leaves the calendar and the counters untouched.
    if (!SignInCalendar::claim(engine().store(), day, today, false)) return;
    // The view is built again because the claim changed the store: the day just paid now shows as
    // claimed and no other opens for the same date.
    showSignInDays(SignInCalendar::view(engine().store(), today), dayAwardButtons, dayGetAwardButtons);
    EventBus::instance().post(EventId::UpdateCoin, this);
    // This counter is redrawn directly as well, so it is right even if it is not listening for the
    // event.
    if (TextData* gold = TextData::getInstance()) gold->updateData();
}

void registerSignInPanel(engine::ComponentRegistry& registry) {
    registry.add<DailyAwardFrame>("DailyAwardFrame")
        .field("dayAwardPanel", &DailyAwardFrame::dayAwardPanel)
        .field("dayAwardButtons", &DailyAwardFrame::dayAwardButtons)
        .field("dayGetAwardButtons", &DailyAwardFrame::dayGetAwardButtons)
        .field("doubleAwardButton", &DailyAwardFrame::doubleAwardButton)
        .field("currentDoubleIndex", &DailyAwardFrame::currentDoubleIndex)
        .operation("ShowDayAward", &DailyAwardFrame::showDayAward)
        .operation("OnGetAwardBtnClick", &DailyAwardFrame::onGetAwardBtnClick);
    registry.add<SignInPanel>("SignInPanel")
        .field("dayAwardButtons", &SignInPanel::dayAwardButtons)
        .field("dayGetAwardButtons", &SignInPanel::dayGetAwardButtons)
        .field("doubleAwardButton", &SignInPanel::doubleAwardButton)
        .field("closeButton", &SignInPanel::closeButton)
        .operation("GetAward", &SignInPanel::getAward)
        .operation("OnDoubleAwardVideo", &SignInPanel::onDoubleAwardVideo)
        .operation("HideDayAward", &SignInPanel::hideDayAward);
}

}  // namespace game
