/*
 * Runs a star rating pop-up: the stars start hidden, a click lights them up to the chosen one and
 * closes the pop-up, and a high enough choice also calls openStore, which is rateGame() unless
 * replaced.
 */
#include "game/session/rating_stars.hpp"

#include "game/core/ui_manager.hpp"
#include "game/services/service_hooks.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace game {

RatingStars::RatingStars() : openStore([] { rateGame(); }) {}

void RatingStars::start() {
    for (const auto& star : starObj) {
        if (engine::GameObject* picture = star.get()) picture->setActive(false);
    }
}

void RatingStars::clickStar(int index) {
    if (index < 0 || index > 4) {
        engine::log::warn("starControl on '{}': no star {} (stars are 0 to 4)", gameObject().name(), index);
        return;
    }
    for (std::size_t b = 0; b < starObj.size(); ++b) {
        // Index 2 lights stars 0, 1 and 2 and hides the rest, so a lower second choice also works.
        if (engine::GameObject* picture = starObj[b].get()) picture->setActive(static_cast<int>(b) <= index);
    }
    closePopUp();
    if (index >= kStoreFrom && openStore) openStore();
}

void RatingStars::closePopUp() {
    if (engine::GameObject* pointer = hand.get()) pointer->setActive(false);
    if (UIManager* ui = UIManager::tryInstance()) ui->showPreviousPage();
}

}  // namespace game
