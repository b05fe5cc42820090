/*
 * Starts the furthest level the player can play, for one press of the play button. play() picks
 * the level, takes the stamina, saves the level as current and then loads its scene. Too little
 * stamina ends in a message and the refill page instead, with nothing saved.
 */
#include "game/meta/next_level_play.hpp"

#include "game/core/audio_manager.hpp"
#include "game/core/event_bus.hpp"
#include "game/core/ui_manager.hpp"
#include "game/meta/home_keys.hpp"
#include "game/meta/scene_changes.hpp"
#include "game/services/ad_requests.hpp"
#include "game/services/toast_manager.hpp"
#include "game/session/game_config.hpp"
#include "game/session/level_names.hpp"

#include "packages/lives/lives_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/log.hpp"

#include <algorithm>
#include <string>

namespace game {

// Begins one above the saved unlock, within 1 to kLevelCount, and steps down past levels without a
// scene. An unlock of 12 returns 13 if its scene exists, otherwise the nearest lower one. Level 1
// is the unchecked fallback, which is why play() tests the scene again.
int NextLevelPlay::nextLevel() const {
    const int next = std::clamp(GameConfig::current().levelUnlock() + 1, 1, kLevelCount);
    for (int level = next; level > 1; --level) {
        if (engine().hasScene(sceneNameForLevel(level))) return level;
    }
    return 1;
}

void NextLevelPlay::play() {
    if (AudioManager* audio = AudioManager::tryInstance()) audio->shot("Click");
    if (SceneChanges::isLoading()) return;
    const int level = nextLevel();
    const std::string scene = sceneNameForLevel(level);
    if (!engine().hasScene(scene)) {
        engine::log::warn("Play: {} is not in this build", scene);
        return;
    }
    // Requested before the stamina is checked, so the request is made even if the level then does
    // not start.
    adRequests().requestNativeInterstitialAd({});
    if (!livesManager || !livesManager->consumeLives(GameConfig::kStaminaCost)) {
        ToastMgr::show(std::string(kNoStamina));
        if (UIManager* pages = UIManager::tryInstance()) pages->showPage(std::string(home_pages::kRefillPage));
        return;
    }
    EventBus::instance().post(EventId::UpdateCoin, this);
    GameConfig config = GameConfig::current();
    config.setCurrentLevel(level);
    config.setCurrentLevelId(level);
    config.setCurrentScene(scene);
    setReadPanel(true);
    SceneChanges::loadScene(scene, "");
}

void registerNextLevelPlay(engine::ComponentRegistry& registry) {
    registry.add<NextLevelPlay>("NextLevelPlay")
        .field("livesManager", &NextLevelPlay::livesManager)
        .operation("Play", &NextLevelPlay::play);
}

}  // namespace game
