/*
 * Shows the stamina and the levels a player can start on the home screen, and starts a level when
 * asked. update() keeps the stamina label current, while start() writes the two level labels once.
 * Both play operations end in startLevel(), which differs between them just in the level passed:
 * the furthest one that has a scene, or the one saved as current. Stamina is taken before the
 * chosen level is saved and its scene load begins.
 */
#include "game/meta/home_placeholder.hpp"

#include "game/core/audio_manager.hpp"
#include "game/core/event_bus.hpp"
#include "game/meta/scene_changes.hpp"
#include "game/services/toast_manager.hpp"
#include "game/session/game_config.hpp"
#include "game/session/level_names.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/text.hpp"
#include "packages/lives/lives_manager.hpp"

#include <algorithm>

namespace game {

namespace {
constexpr const char* kNoStamina = "你的体力已经用光了，请等待体力恢复或者购买体力";
}

// Starts at the level after the saved unlock and walks down until a scene exists. With an unlock
// of 7 it tries 8, then 7, and returns 6 if that is the first one found. Level 1 is returned
// without a check, so startLevel() looks for the scene again.
int HomePlaceholder::highestPlayable() const {
    int next = std::clamp(GameConfig::current().levelUnlock() + 1, 1, kLevelCount);
    for (int level = next; level > 1; --level) {
        if (engine().hasScene(sceneNameForLevel(level))) return level;
    }
    return 1;
}

void HomePlaceholder::start() {
    if (playText) playText->setText("Play  关卡 " + std::to_string(highestPlayable()));
    int current = std::clamp(GameConfig::current().currentLevel(), 1, kLevelCount);
    if (readyText) readyText->setText("关卡 " + std::to_string(current));
}

void HomePlaceholder::update() {
    if (!staminaText || !livesManager) return;
    int lives = livesManager->lives();
    std::string countdown = livesManager->countdownText();
    // This runs on each update, so the label is rebuilt only when the number of lives or the
    // countdown differs from what was last shown.
    if (lives == m_shownLives && countdown == m_shownCountdown) return;
    m_shownLives = lives;
    m_shownCountdown = countdown;
    std::string text = "体力 " + std::to_string(lives) + "/" + std::to_string(livesManager->maxLives);
    if (!countdown.empty()) text += "   " + countdown;
    staminaText->setText(std::move(text));
}

void HomePlaceholder::play() {
    startLevel(highestPlayable());
}

void HomePlaceholder::playCurrent() {
    startLevel(std::clamp(GameConfig::current().currentLevel(), 1, kLevelCount));
}

void HomePlaceholder::startLevel(int level) {
    if (AudioManager* audio = AudioManager::tryInstance()) audio->shot("Click");
    if (SceneChanges::isLoading()) return;
    std::string scene = sceneNameForLevel(level);
    if (!engine().hasScene(scene)) {
        engine::log::warn("HomePlaceholder: {} is not in this build yet", scene);
        return;
    }
    // The checks for a running load and a missing scene come first, because consumeLives() takes
    // the stamina: a press refused by them costs nothing.
    if (!livesManager || !livesManager->consumeLives(GameConfig::kStaminaCost)) {
        ToastMgr::show(kNoStamina);
        return;
    }
    EventBus::instance().post(EventId::UpdateCoin, this);
    GameConfig config = GameConfig::current();
    config.setCurrentLevel(level);
    config.setCurrentLevelId(level);
    config.setCurrentScene(scene);
    SceneChanges::loadScene(scene, "");
}

void registerHomePlaceholder(engine::ComponentRegistry& registry) {
    registry.add<HomePlaceholder>("HomePlaceholder")
        .field("livesManager", &HomePlaceholder::livesManager)
        .field("playText", &HomePlaceholder::playText)
        .field("readyText", &HomePlaceholder::readyText)
        .field("staminaText", &HomePlaceholder::staminaText)
        .operation("Play", &HomePlaceholder::play)
        .operation("PlayCurrent", &HomePlaceholder::playCurrent);
}

}  // namespace game
