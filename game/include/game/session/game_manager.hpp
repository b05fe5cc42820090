#pragma once
// The referee of a running level: which character the player controls (swapped with the
// swap button, one hold one swap), where the camera looks, the stars the pickups are worth,
// the win seen from the door flags with its short victory scene, and the entry points for a
// death no pet absorbs and for the victory page.
#include "game/characters/character_controller.hpp"
#include "game/core/scene_singleton.hpp"
#include "game/session/level_catalogue.hpp"
#include "game/session/star_counter.hpp"
#include "game/session/swap_button.hpp"

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

#include <optional>

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace packages {
class LivesManager;
}

namespace game {

class GameManager : public SceneSingleton<GameManager>, public CharacterReferee {
public:
    // Scene settings.
    bool fire = true;  // true: the fire character is controlled
    engine::Ref<packages::LivesManager> livesManager;  // the stamina store
    engine::Ref<SwapButton> btnSwap;
    engine::Ref<engine::Slider> starSlider;
    engine::Ref<engine::Text> textlv;          // the level title, slides away
    engine::Ref<engine::Text> reviveCostText;
    engine::Ref<engine::GameObject> keyFire;    // key icons of the game page
    engine::Ref<engine::GameObject> keyIce;
    engine::Ref<engine::GameObject> coinTrans;  // HUD anchors pickups fly to
    engine::Ref<engine::GameObject> keyFTrans;
    engine::Ref<engine::GameObject> keyITrans;
    engine::Ref<engine::GameObject> effectStar; // made on the newly controlled character
    std::vector<engine::Ref<engine::GameObject>> starsObj;  // the victory page's three stars

    ~GameManager() override;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // CharacterReferee
    bool fireControlled() const override { return fire; }
    void characterDied() override { die(); }
    void victoryAnimationEnded() override { pVic(); }

    /// A death no pet brings back: count it, pause, and show the revive page. Ignored once
    /// the victory has started.
    void die();
    /// The victory page.
    void pVic();
    void initStar(const void* pickup) { m_stars.addPickup(pickup); }
    void findStar(const void* pickup);
    void findKey(bool isFire);
    void addStar();
    int stars() const { return m_stars.stars(); }
    bool win() const { return m_win; }
    bool victoryStarted() const { return m_isCalWin; }
    const std::optional<LevelInfo>& levelInfo() const { return m_levelInfo; }
    engine::Vec3 worldPositionGold() const;
    engine::Vec3 worldPositionKeyFire() const;
    engine::Vec3 worldPositionKeyIce() const;

private:
    void followControlled();
    engine::Routine victory();

    std::optional<LevelInfo> m_levelInfo;
    StarCounter m_stars;
    bool m_win = false;
    bool m_isCalWin = false;
    bool m_swapLatch = true;
    bool m_victoryPaid = false;
    engine::Ref<engine::GameObject> m_fireObject;
    engine::Ref<engine::GameObject> m_iceObject;
};

void registerGameManager(engine::ComponentRegistry& registry);

}  // namespace game
