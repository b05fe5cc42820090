#include "game/meta/sign_in_panel.hpp"

#include "game/meta/home_screen.hpp"

#include "engine/core/field_codec.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace game {
namespace {

HomeScreen* home() {
    HomeScreen* screen = HomeScreen::tryInstance();
    if (!screen) engine::log::warn("Sign-in: no home screen for the calendar's buttons");
    return screen;
}

}  // namespace

void SignInPanel::getAward(int day) {
    if (HomeScreen* screen = home()) screen->getAward(day);
}

void SignInPanel::onDoubleAwardVideo() {
    if (HomeScreen* screen = home()) screen->onDoubleAwardVideo();
}

void SignInPanel::hideDayAward() {
    if (HomeScreen* screen = home()) screen->hideDayAward();
}

void registerSignInPanel(engine::ComponentRegistry& registry) {
    registry.add<SignInPanel>("SignInPanel")
        .field("dayAwardButtons", &SignInPanel::dayAwardButtons)
        .field("dayGetAwardButtons", &SignInPanel::dayGetAwardButtons)
        .field("doubleAwardButton", &SignInPanel::doubleAwardButton)
        .operation("GetAward", &SignInPanel::getAward)
        .operation("OnDoubleAwardVideo", &SignInPanel::onDoubleAwardVideo)
        .operation("HideDayAward", &SignInPanel::hideDayAward);
}

}  // namespace game
