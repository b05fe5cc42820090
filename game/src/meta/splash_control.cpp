/*
 * Decides when the splash leaves and for which scene. A first launch goes straight to the first
 * level; otherwise a timed wait or an ad callback leads home. m_routine1 is the wait begun at
 * launch, m_routine2 the one begun after the ad has finished. Several of these can fire, so they
 * all end in leaveFor(), which lets only the first through.
 */
#include "game/meta/splash_control.hpp"

#include "game/meta/home_keys.hpp"
#include "game/session/game_config.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/store/key_value_store.hpp"

namespace game {

void SplashControl::awake() {
    engine::KeyValueStore& store = engine().store();
    // A missing key reads as 1, so an empty store counts as a first launch.
    if (store.getInt(home_keys::kTutorial, 1) == 1) {
        engine::log::info("Splash: first launch, straight into {}", home_scenes::kFirstLevel);
        GameConfig(store).setCurrentScene(home_scenes::kFirstLevel);
        leaveFor(home_scenes::kFirstLevel);
        return;
    }
    m_routine1 = startRoutine(homeAfter(kHomeDelaySeconds));
    m_routine1Running = true;
}

void SplashControl::handleOnFinish() {
    stopRoutine(m_routine1);
    m_routine1Running = false;
    // Stopped before the new wait starts, so a repeated call restarts the wait instead of adding a
    // second one.
    stopRoutine(m_routine2);
    m_routine2 = startRoutine(homeAfter(kAfterAdSeconds));
}

void SplashControl::onAdLoaded() {
    engine::log::info("adloaded");
    // Once the splash ad has finished, the 7 s wait is the only road home left: it stays.
    if (m_routine1Running) stopRoutine(m_routine2);
}

void SplashControl::onAdError() {
    engine::log::info("loaderror");
    stopRoutine(m_routine2);
    // The launch wait may still be running; when it ends, m_leaving turns its goHome() into
    // nothing.
    goHome();
}

engine::Routine SplashControl::homeAfter(double seconds) {
    co_await engine::waitRealSeconds(seconds);
    goHome();
}

void SplashControl::goHome() {
    leaveFor(home_scenes::kHome);
}

void SplashControl::leaveFor(std::string_view scene) {
    if (m_leaving) return;
    m_leaving = true;
    if (engine().loadScene(scene)) return;
    // The engine has logged the missing scene; home is where every other road leads.
    if (scene != home_scenes::kHome && engine().loadScene(home_scenes::kHome)) return;
    // m_leaving stays set, so later calls do not try again.
    engine::log::error("Splash: no scene to go to; the splash stays");
}

void registerSplashControl(engine::ComponentRegistry& registry) {
    registry.add<SplashControl>("splControl")
        .operation("HandleOnFinish", &SplashControl::handleOnFinish)
        .operation("onAdLoaded", &SplashControl::onAdLoaded)
        .operation("onAdError", &SplashControl::onAdError);
}

}  // namespace game
