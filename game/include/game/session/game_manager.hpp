#pragma once
// The referee of a running level: which character the player controls (swapped with the
// swap button, one hold one swap), where the camera looks, the stars the pickups are worth,
// the win seen from the door flags with its short victory scene, and the entry points for a
// death no pet absorbs and for the victory page.
//
// It also runs the level's pages: revive (for gold or a video) or give up, pause and resume,
// skip (for gold or a video), and the victory page with its rewards and its next, replay and
// home buttons. The page buttons of the level template are bound to these operations.
//
// Rules that keep the player's gold and progress safe:
//  - a level's victory pays once: pVic opens the victory page at most once, later calls only
//    log, and the skip buttons charge nothing once the victory has started;
//  - a revive charges only when a character is dead, so a second tap costs nothing;
//  - the extra reward pays once per victory, then its button is disabled;
//  - shortfalls (gold, stamina, a video not watched to the end) leave the page as it was.
#include "game/characters/character_controller.hpp"
#include "game/core/scene_singleton.hpp"
#include "game/session/level_catalogue.hpp"
#include "game/session/star_counter.hpp"
#include "game/session/swap_button.hpp"

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

#include <optional>

namespace engine {
class Button;
class FadingGroup;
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
    engine::Ref<engine::Text> skipPriceText;
    engine::Ref<engine::Text> goldCompleteText;  // victory page: the star reward
    engine::Ref<engine::Text> bonusStarText;     // victory page: the first-win reward
    engine::Ref<engine::Text> coinRewardText;    // victory page: the extra reward
    engine::Ref<engine::Button> doubleRewardButton;
    engine::Ref<engine::FadingGroup> pagesGroup;  // the pages' input, held off while the victory page comes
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
    /// Opens the victory page flow (after 1 s of real time); once per level, later calls only log.
    void pVic();
    void initStar(const void* pickup) { m_stars.addPickup(pickup); }
    void findStar(const void* pickup);
    void findKey(bool isFire);
    void addStar();
    int stars() const { return m_stars.stars(); }
    bool win() const { return m_win; }
    bool victoryStarted() const { return m_isCalWin; }
    /// True from the first pVic on: the victory page is open or about to be.
    bool victoryPaid() const { return m_victoryPaid; }
    const std::optional<LevelInfo>& levelInfo() const { return m_levelInfo; }
    /// The catalogue entry, or the catalogue's defaults for a level it does not list.
    const LevelInfo& prices() const { return m_levelInfo ? *m_levelInfo : LevelCatalogue::kDefaults; }

    // --- revive page ---------------------------------------------------------------------
    /// Revive for gold: needs strictly more gold than the price.
    void yesHoiSinh();
    /// Revive for a rewarded video.
    void reviveButtonOnClick();
    /// The video's reward: revives the dead.
    void yesHoiSinhAds();
    /// Give up: the game-over page.
    void noHoiSinh();
    void callBackRewardVideo(bool success);
    /// The operation form for bindings: non-zero is success.
    void callBackRewardVideoOperation(int success) { callBackRewardVideo(success != 0); }
    void onPressGoldFree();
    // --- pause -------------------------------------------------------------------------
    void btnPause();
    void btnResume();
    // --- skip --------------------------------------------------------------------------
    void onPenSkipPanel();
    void onCloseSkipPanel();
    /// Skip for gold (SkipPrice): the level counts as won.
    void btnSkipLevel();
    /// Skip for a rewarded video.
    void skipButtonOnClick();
    // --- victory page ------------------------------------------------------------------
    void doubleReward();
    /// The extra reward: coinBonus gold, once per victory.
    void onGetDoubleReward();
    /// The next level (one stamina); after the last level, home without stamina.
    void btnNext();
    void btnReplay();
    void btnHome();
    void btnYesRate();
    void btnLaterRate();
    /// The scene of a level number ("Home" above 70).
    static std::string getSceneIndex(int level);
    engine::Vec3 worldPositionGold() const;
    engine::Vec3 worldPositionKeyFire() const;
    engine::Vec3 worldPositionKeyIce() const;

private:
    void followControlled();
    engine::Routine victory();
    engine::Routine onDelayVictory();
    void payVictory();
    bool anyDead() const;
    void reviveDead();
    bool takeStamina(int lives);
    void giveStamina(int lives);
    void showPage(std::string_view name);
    void pauseHotkey();
    void showLevelTitle();
    void finishUnanimatedDeath(CharacterController* character, float& deadFor);

    std::optional<LevelInfo> m_levelInfo;
    StarCounter m_stars;
    bool m_win = false;
    bool m_isCalWin = false;
    bool m_swapLatch = true;
    bool m_victoryPaid = false;
    bool m_bonusPaid = false;
    int m_titleRevision = -1;  // the language the level title was written in
    float m_unanimatedDeath[2] = {0.0f, 0.0f};  // seconds dead without a death clip: fire, ice
    engine::Ref<engine::GameObject> m_fireObject;
    engine::Ref<engine::GameObject> m_iceObject;
};

void registerGameManager(engine::ComponentRegistry& registry);

}  // namespace game
