#pragma once
// The splash screen's flow (registered as "splControl"). A first launch ("tutorial" still 1)
// goes straight into the first level; every later launch reaches the home scene after 6
// seconds. An interstitial that loads meanwhile does not hold the splash; one that fails to
// load sends the player home at once: whoever learns of the interstitial tells the splash
// object by message ("onAdLoaded", "onAdError"). The splash counts real seconds, so a time
// scale left at 0 can never keep it up.
#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"

#include <string_view>

namespace engine {
class ComponentRegistry;
}

namespace game {

class SplashControl : public engine::Component {
public:
    static constexpr double kHomeDelaySeconds = 6.0;
    static constexpr double kAfterAdSeconds = 7.0;

    void awake() override;

    /// The splash ad has finished: home 7 s later instead of the 6 s wait.
    void handleOnFinish();
    /// An interstitial has loaded: the 7 s wait stops while the 6 s wait still runs (after the
    /// splash ad has finished the 7 s wait goes on, so the splash never stays up).
    void onAdLoaded();
    /// An interstitial failed to load: home at once.
    void onAdError();

    /// True once a scene change has been asked for.
    bool leaving() const { return m_leaving; }

private:
    engine::Routine homeAfter(double seconds);
    void leaveFor(std::string_view scene);
    void goHome();

    engine::RoutineHandle m_routine1;
    engine::RoutineHandle m_routine2;
    bool m_routine1Running = false;
    bool m_leaving = false;
};

void registerSplashControl(engine::ComponentRegistry& registry);

}  // namespace game
