#pragma once
// The stamina store as scene code sees it: one component in each scene that needs it, all of
// them views of the process-wide Lives installed in the engine. Its settings, when the scene
// sets them, apply to that shared state.
#include "engine/core/component.hpp"

#include <string>

namespace packages {

class Lives;

class LivesManager : public engine::Component {
public:
    int maxLives = 5;
    float minutesPerLife = 30.0f;

    /// Applies the settings to the installed Lives.
    void awake() override;

    // Without an installed Lives every call logs one error and reads as empty: no lives,
    // consume fails, give does nothing.
    bool consumeLives(int n);
    void giveLives(int n);
    bool hasMaxLives();
    int lives();
    double secondsToNextLife();
    bool isUnlimited();
    /// The time to the next life as the store's own display shows it ("mm:ss"), empty when
    /// full.
    std::string countdownText();

private:
    Lives* service();
    bool m_reportedMissing = false;
};

}  // namespace packages
