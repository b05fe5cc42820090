/*
 * Runs the home scene: it answers the menu's buttons, switches pages through UIManager, closes and
 * restores the banner, and drives the daily sign-in calendar. start() works through separate
 * guarded steps and reads `today`, the date that the calendar's layout and claims are based on. A
 * plain claim goes through getAward(), a doubled one through onDoubleAwardVideo() and then
 * getDoubleAward(), and both end in afterClaim(), which lays the calendar out again if something
 * was paid. m_videoPending ties the two paths together, so that a plain claim can wait for a
 * video.
 */
#include "game/meta/home_screen.hpp"

#include "game/core/audio_manager.hpp"
#include "game/core/event_bus.hpp"
#include "game/core/page_focus.hpp"
#include "game/core/ui_manager.hpp"
#include "game/meta/map_controller.hpp"
#include "game/meta/daily_quests.hpp"
#include "game/meta/saved_date.hpp"
#include "game/meta/sign_in_calendar.hpp"
#include "game/meta/sign_in_panel.hpp"
#include "game/meta/text_data.hpp"
#include "game/services/ad_requests.hpp"
#include "game/services/remote_settings.hpp"
#include "game/session/game_config.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/ui_image.hpp"

#include <exception>

namespace game {

// Keeps a failing step from stopping the ones after it: whatever it throws is logged and goes no
// further. Work the step did before throwing is not undone. A `return` inside a step's lambda
// leaves just that step, not the caller.
template <typename Step>
void HomeScreen::runStep(std::string_view what, Step&& step) {
    try {
        step();
    } catch (const std::exception& failure) {
        engine::log::error("Home screen: {} failed: {}; going on", what, failure.what());
    } catch (...) {
        engine::log::error("Home screen: {} failed; going on", what);
    }
}

void HomeScreen::awake() {
    SceneSingleton<HomeScreen>::awake();
    // The base class may have asked for this object's destruction in its awake(); such an object
    // must not touch the map's shared progress.
    if (destroyRequested()) return;
    // topPassedLevel is static, so this sets it without a map present. A MapController that does
    // not read the unlock itself builds from this value.
    runStep("the map's progress", [&] { MapController::topPassedLevel = GameConfig(engine().store()).levelUnlock(); });
}

void HomeScreen::start() {
    engine::KeyValueStore& store = engine().store();
    runStep("the first launch", [&] {
        if (store.getInt(isFirstGame, 0) != 0) return;
        m_calendar = startRoutine(openCalendarLater());
        adRequests().closeBanner(ad_positions::kBanner1);
        // The flag is written last, so if starting the routine or closing the banner throws, the
        // next start of this screen still counts as the first launch.
        store.setInt(isFirstGame, 1);
    });
    runStep("reading the clock", [&] { today = engine().wallClock().nowLocal(); });
    runStep("reading the last sign-in", [&] {
        dayGetAwardTimesDay = readSavedDateOrMin(store, home_keys::kDayGetAwardTimesDay);
    });
    runStep("the snowfall", [&] {
        if (!snow) return;
        const RemoteSettings* settings = RemoteSettings::tryInstance();
        // Without remote settings the snow is switched off, not left as the scene has it.
        snow->setActive(settings != nullptr && settings->apiInfor.snowFall);
    });
    // Time scale belongs to the engine and not to this scene, so a slowed or paused value set
    // earlier would otherwise carry over.
    engine().time().setTimeScale(1.0f);
    engine::log::info("Home screen: started");
}

engine::Routine HomeScreen::openCalendarLater() {
    co_await engine::waitSeconds(kCalendarDelaySeconds);
    showDayAward();
}

void HomeScreen::click() {
    if (AudioManager* audio = AudioManager::tryInstance()) audio->shot("Click");
}

void HomeScreen::requestInterstitial() {
    adRequests().requestNativeInterstitialAd({});
}

void HomeScreen::showPage(std::string_view page) {
    if (UIManager* pages = UIManager::tryInstance()) pages->showPage(std::string(page));
    else engine::log::warn("Home screen: no page switcher for '{}'", page);
}

void HomeScreen::showPreviousPage() {
    if (UIManager* pages = UIManager::tryInstance()) pages->showPreviousPage();
}

void HomeScreen::btnPlay() { click(); }
void HomeScreen::noThank() { click(); }
void HomeScreen::btnBack() { click(); }

void HomeScreen::onPressTimeRewardBtn() { showPage(home_pages::kTimeRewardPage); }

void HomeScreen::onCloseSelectLevel() { showPage(home_pages::kHomePage); }

void HomeScreen::onBackToHome() {
    requestInterstitial();
    showPage(home_pages::kHomePage);
}

void HomeScreen::shop() {
    click();
    requestInterstitial();
    showPage(home_pages::kShopPage);
}

void HomeScreen::onPressSettingButton() {
    requestInterstitial();
    showPage(home_pages::kSettingPage);
}

// Undoes the ad changes MapController::onLevelChosen() makes when it opens the ready page: the
// patch ad goes and the banner returns. onCloseReadyPanel() goes back a page without touching the
// ads.
void HomeScreen::onClosePopup() {
    adRequests().closePatchAd(ad_positions::kPatch2);
    adRequests().showBanner(ad_positions::kBanner1);
    showPreviousPage();
}

void HomeScreen::onCloseReadyPanel() { showPreviousPage(); }

void HomeScreen::xQuitGame() {
    click();
    showPreviousPage();
}

void HomeScreen::quitGame() {
    click();
    engine::log::info("Home screen: the player quits");
    if (auto* input = engine().system<engine::Input>()) input->requestQuit();
}

// Leaves the quitting to the ad service, whereas quitGame() asks the input system directly.
void HomeScreen::exitGame() { adRequests().quit(); }

// --- the sign-in calendar ----------------------------------------------------------------

namespace {

void setShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->setActive(shown);
}

}  // namespace

// Fills the button lists from the panel's SignInPanel if the scene gave none. Once dayAwardButtons
// has entries this does nothing, so buttons set in the scene win and later layouts reuse the
// lists. A doubleAwardButton that is already set is kept.
void HomeScreen::takeCalendarObjects() {
    if (!dayAwardPanel || !dayAwardButtons.empty()) return;
    if (const auto* panel = dayAwardPanel->getComponent<SignInPanel>()) {
        dayAwardButtons = panel->dayAwardButtons;
        dayGetAwardButtons = panel->dayGetAwardButtons;
        if (!doubleAwardButton) doubleAwardButton = panel->doubleAwardButton;
    }
}

void HomeScreen::layOutCalendar() {
    takeCalendarObjects();
    const SignInCalendar::View view = SignInCalendar::view(engine().store(), today);
    // With no open day, as after today's claim, the index keeps its last value. getDoubleAward()
    // claims this day.
    if (view.openDay) currentDoubleIndex = *view.openDay;
    engine::Selectable* focus = showSignInDays(view, dayAwardButtons, dayGetAwardButtons);
    if (!dayAwardPanel) return;
    // The keyboard and the gamepad start on the open day, or on the close button once claimed.
    if (!focus) {
        if (const auto* panel = dayAwardPanel->getComponent<SignInPanel>()) focus = panel->closeButton.get();
    }
    if (auto* pageFocus = dayAwardPanel->getComponent<PageFocus>(); pageFocus && focus) {
        pageFocus->firstSelected = focus;
        // showDayAward() lays the calendar out before activating the panel, so on opening a hidden
        // panel only firstSelected is set. After a claim the panel is already showing, and the
        // focus has to be moved here at once.
        if (dayAwardPanel->activeInHierarchy()) focus->select();
    }
}

void HomeScreen::showDayAward() {
    adRequests().closeBanner(ad_positions::kBanner1);
    requestInterstitial();
    setShown(doubleAwardButton, false);
    if (!dayAwardPanel) {
        engine::log::info("Home screen: no sign-in calendar in this scene");
        return;
    }
    // The layout comes before the activation, so the panel appears with its days and first focus
    // already set.
    layOutCalendar();
    dayAwardPanel->setActive(true);
    engine::log::info("Home screen: the sign-in calendar opens");
}

void HomeScreen::hideDayAward() {
    click();
    engine::log::info("Home screen: the sign-in calendar closes");
    requestInterstitial();
    // Brings back the banner that showDayAward() closed, even if there is no panel to hide.
    adRequests().showBanner(ad_positions::kBanner1);
    if (dayAwardPanel) dayAwardPanel->setActive(false);
}

// Common end of both kinds of claim. The doubling button goes away even if nothing was paid; the
// new layout, the coin event and the gold text follow only a paid claim.
void HomeScreen::afterClaim(bool paid) {
    setShown(doubleAwardButton, false);
    if (!paid) return;
    layOutCalendar();
    EventBus::instance().post(EventId::UpdateCoin, this);
    if (TextData* gold = TextData::getInstance()) gold->updateData();
}

void HomeScreen::getAward(int day) {
    engine::log::info("Home screen: sign-in claim of day {}", day);
    // The pending flag alone does not block the claim. If the flag is still set but a video is
    // available again, the plain claim goes ahead, so a video that never reports completion does
    // not hold it back for as long as the screen lives.
    if (m_videoPending && !adRequests().rewardVideoAvailable()) {
        // The doubling video is still out: its completion is what pays today.
        engine::log::info("Home screen: the doubling video is still out; the plain claim waits");
        return;
    }
    afterClaim(SignInCalendar::claim(engine().store(), day, today, false).has_value());
}

void HomeScreen::onDoubleAwardVideo() {
    // With no day open there is nothing to double, so no video is requested.
    if (!SignInCalendar::view(engine().store(), today).openDay) return;
    // Without a video to show (no host, or the cool-down) the request pays nothing and must
    // not hold the plain claim back.
    m_videoPending = adRequests().rewardVideoAvailable();
    // The flag is set before this call because getDoubleAward() clears it: if the callback ran
    // inside the request, setting the flag afterwards would leave it standing. The lambda captures
    // nothing and looks up the engine and the screen when it runs, so it can outlive this screen.
    // The quest counts the video even if the screen is gone.
    adRequests().requestRewardVideoAd([] {
        engine::log::info("Home screen: the sign-in video completed");
        DailyQuests::count(engine::Engine::current().store(), quest_keys::kWatchAds);
        // Only a screen that is still there is paid.
        if (HomeScreen* screen = HomeScreen::tryInstance()) screen->getDoubleAward();
    });
}

// Clears the flag before claiming, so plain claims are no longer held back whatever the claim
// returns.
void HomeScreen::getDoubleAward() {
    m_videoPending = false;
    engine::log::info("Home screen: doubled sign-in claim of day {}", currentDoubleIndex);
    afterClaim(SignInCalendar::claim(engine().store(), currentDoubleIndex, today, true).has_value());
}

void registerHomeScreen(engine::ComponentRegistry& registry) {
    // The class is registered as "buttonStartGame", and several operations are spelled differently
    // from their methods, such as "Xquitgame". These strings are the registered names, so renaming
    // a C++ member must not change them.
    registry.add<HomeScreen>("buttonStartGame")
        .field("snow", &HomeScreen::snow)
        .field("dayAwardPanel", &HomeScreen::dayAwardPanel)
        .field("dayAwardButtons", &HomeScreen::dayAwardButtons)
        .field("dayGetAwardButtons", &HomeScreen::dayGetAwardButtons)
        .field("doubleAwardButton", &HomeScreen::doubleAwardButton)
        .field("currentDoubleIndex", &HomeScreen::currentDoubleIndex)
        .operation("btnPlay", &HomeScreen::btnPlay)
        .operation("noThank", &HomeScreen::noThank)
        .operation("btnBack", &HomeScreen::btnBack)
        .operation("OnPressTimeRewardBtn", &HomeScreen::onPressTimeRewardBtn)
        .operation("OnCloseSelectLevel", &HomeScreen::onCloseSelectLevel)
        .operation("OnBackToHome", &HomeScreen::onBackToHome)
        .operation("Shop", &HomeScreen::shop)
        .operation("OnPressSettingButton", &HomeScreen::onPressSettingButton)
        .operation("OnClosePopup", &HomeScreen::onClosePopup)
        .operation("OnCloseReadyPanel", &HomeScreen::onCloseReadyPanel)
        .operation("Xquitgame", &HomeScreen::xQuitGame)
        .operation("quitGame", &HomeScreen::quitGame)
        .operation("ExitGame", &HomeScreen::exitGame)
        .operation("Rate", &HomeScreen::rate)
        .operation("ShowDayAward", &HomeScreen::showDayAward)
        .operation("HideDayAward", &HomeScreen::hideDayAward)
        .operation("GetAward", &HomeScreen::getAward)
        .operation("OnDoubleAwardVideo", &HomeScreen::onDoubleAwardVideo)
        .operation("GetDoubleAward", &HomeScreen::getDoubleAward);
}

}  // namespace game
