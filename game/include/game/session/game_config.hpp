#pragma once
// The saved progress the level session and the meta game share, read and written straight
// through the save store (no state here, so two readers never disagree), and the game's fixed
// tuning values. No accessor flushes: callers flush where the game's flow says so.
#include <array>
#include <string>
#include <string_view>

namespace engine {
class KeyValueStore;
}

namespace game {

class GameConfig {
public:
    // Tuning values.
    static constexpr std::array<int, 8> kDailyReward{100, 150, 170, 220, 300, 400, 450, 600};
    static constexpr int kPricePet = 50;
    static constexpr int kGoldAdReward = 25;
    static constexpr int kStaminaCost = 1;
    static constexpr int kStaminaReward = 1;
    static constexpr int kStaminaPrice = 50;
    static constexpr int kSkipPrice = 300;
    static constexpr int kTimeRewardMinutes = 5;

    /// Accessors over the given store (the engine's, in the game).
    explicit GameConfig(engine::KeyValueStore& store) : m_store(&store) {}
    /// Accessors over the running engine's store.
    static GameConfig current();

    int currentLevel() const;
    void setCurrentLevel(int level);
    int currentLevelId() const;
    void setCurrentLevelId(int id);
    std::string currentScene() const;
    void setCurrentScene(std::string_view scene);

    /// The gold balance; a negative stored value reads as 0.
    float gold() const;
    /// Stores the balance, and adds what it gained (never what was spent) to collectGold.
    void setGold(float gold);
    float collectGold() const;
    void setCollectGold(float gold);

    int petFire() const;
    void setPetFire(int count);
    int petIce() const;
    void setPetIce(int count);
    /// True exactly when the stored value is 1.
    bool hasPetFire() const;
    void setHasPetFire(bool active);
    bool hasPetIce() const;
    void setHasPetIce(bool active);

    int levelUnlock() const;
    /// Raises the highest won level; never lowers it.
    void setLevelUnlock(int level);
    int starLevel(std::string_view scene) const;
    /// Keeps the best stars of a level scene; never lowers them. Logs "<scene>  <stars>".
    void setStarLevel(std::string_view scene, int stars);

private:
    engine::KeyValueStore* m_store;
};

}  // namespace game
