/*
 * Gives scene objects access to the engine's Lives service and holds no lives itself. On awake()
 * it pushes its own maximum and refill period into the service; later calls are passed straight
 * on. Each call looks the service up again, and without one the answers are false, zero or empty
 * text.
 */
#include "packages/lives/lives_manager.hpp"

#include "packages/lives/lives.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace packages {

Lives* LivesManager::service() {
    Lives* lives = Lives::find(engine());
    // Reported once per component, since these queries may be repeated often.
    if (!lives && !m_reportedMissing) {
        engine::log::error("LivesManager on '{}': no Lives installed in the engine; stamina reads empty",
                           gameObject().name());
        m_reportedMissing = true;
    }
    return lives;
}

void LivesManager::awake() {
    Lives* lives = service();
    if (!lives) return;
    // The setters write to the store, so they are called only when a value differs.
    if (lives->maxLives() != maxLives) lives->setMaxLives(maxLives);
    if (lives->secondsPerLife() != static_cast<double>(minutesPerLife) * 60.0) lives->setMinutesPerLife(minutesPerLife);
}

bool LivesManager::consumeLives(int n) {
    Lives* lives = service();
    return lives != nullptr && lives->consume(n);
}

void LivesManager::giveLives(int n) {
    if (Lives* lives = service()) lives->give(n);
}

bool LivesManager::hasMaxLives() {
    Lives* lives = service();
    return lives != nullptr && lives->hasMax();
}

int LivesManager::lives() {
    Lives* lives = service();
    return lives != nullptr ? lives->count() : 0;
}

double LivesManager::secondsToNextLife() {
    Lives* lives = service();
    return lives != nullptr ? lives->secondsToNextLife() : 0.0;
}

bool LivesManager::isUnlimited() {
    Lives* lives = service();
    return lives != nullptr && lives->isUnlimited();
}

std::string LivesManager::countdownText() {
    Lives* lives = service();
    // Empty text at full; otherwise 1400 s left reads 23:20.
    if (!lives || lives->hasMax()) return {};
    return Lives::formatCountdown(lives->secondsToNextLife());
}

}  // namespace packages
