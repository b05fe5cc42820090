/*
 * Gives typed access to the player's saved progress in the key-value store: level, scene, gold,
 * pets, unlocks and stars. Getters supply the value a new save starts with, and setters write
 * straight through without flushing, so a caller that needs the data on disk flushes the store
 * itself. A gain in gold also feeds the collected total, and the setters for unlocks and stars
 * keep the higher value.
 */
#include "game/session/game_config.hpp"

#include "game/session/keys.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/store/key_value_store.hpp"

#include <algorithm>

namespace game {

GameConfig GameConfig::current() {
    return GameConfig(engine::Engine::current().store());
}

int GameConfig::currentLevel() const { return m_store->getInt(keys::kCurrentLevel, 1); }
void GameConfig::setCurrentLevel(int level) { m_store->setInt(keys::kCurrentLevel, level); }
int GameConfig::currentLevelId() const { return m_store->getInt(keys::kCurrentLevelId, 1); }
void GameConfig::setCurrentLevelId(int id) { m_store->setInt(keys::kCurrentLevelId, id); }
std::string GameConfig::currentScene() const { return m_store->getString(keys::kCurrentScene, "Home"); }
void GameConfig::setCurrentScene(std::string_view scene) { m_store->setString(keys::kCurrentScene, scene); }

// A negative stored amount reads as 0, so going from a stored -20 to 10 counts as a gain of 10,
// not 30.
float GameConfig::gold() const {
    return std::max(0.0f, m_store->getFloat(keys::kGold, 0.0f));
}

void GameConfig::setGold(float gold) {
    // The daily gold quests count gold collected, so only a gain is added; spending is not
    // collecting.
    float previous = this->gold();
    // The old amount has to be read before this write. Going from 100 to 150 adds 50 to the
    // collected total; going from 150 to 120 adds nothing.
    m_store->setFloat(keys::kGold, gold);
    if (gold > previous) setCollectGold(collectGold() + (gold - previous));
}

float GameConfig::collectGold() const { return m_store->getFloat(keys::kCollectGold, 0.0f); }
void GameConfig::setCollectGold(float gold) { m_store->setFloat(keys::kCollectGold, gold); }

int GameConfig::petFire() const { return std::max(0, m_store->getInt(keys::kPetFire, 1)); }
void GameConfig::setPetFire(int count) { m_store->setInt(keys::kPetFire, count); }
int GameConfig::petIce() const { return std::max(0, m_store->getInt(keys::kPetIce, 1)); }
void GameConfig::setPetIce(int count) { m_store->setInt(keys::kPetIce, count); }
// Only a stored 1 counts as having the pet; any other number reads as false.
bool GameConfig::hasPetFire() const { return m_store->getInt(keys::kHasPetFire, 0) == 1; }
void GameConfig::setHasPetFire(bool active) { m_store->setInt(keys::kHasPetFire, active ? 1 : 0); }
bool GameConfig::hasPetIce() const { return m_store->getInt(keys::kHasPetIce, 0) == 1; }
void GameConfig::setHasPetIce(bool active) { m_store->setInt(keys::kHasPetIce, active ? 1 : 0); }

int GameConfig::levelUnlock() const { return m_store->getInt(keys::kLevelUnlock, 0); }

// Replaying level 3 with level 7 unlocked leaves 7 in the store.
void GameConfig::setLevelUnlock(int level) {
    m_store->setInt(keys::kLevelUnlock, std::max(level, levelUnlock()));
}

// The scene name itself is the store key, so a scene must not share its name with another saved
// value.
int GameConfig::starLevel(std::string_view scene) const { return m_store->getInt(scene, 0); }

void GameConfig::setStarLevel(std::string_view scene, int stars) {
    int best = std::max(stars, starLevel(scene));
    m_store->setInt(scene, best);
    engine::log::info("{}  {}", scene, best);
}

}  // namespace game
