#pragma once
// The home screen's daily panel (registered as "Stamina"): the seven-day bonus tab with its
// day slots, claim button and countdown, the daily-mission tab with the points bar and the
// four gift boxes, the out-of-stamina popup, and shortcuts into the shop's tabs.
//
// What the panel shows always follows what is saved: the claimed marks are exactly the days
// claimed in this cycle, and the points bar, boxes and their ready animations are redrawn
// whenever points or boxes change. The countdown never runs below 00:00:00 nor above
// 23:59:59; when it reaches zero the bonus is checked again, which opens the next claim.
#include "game/core/scene_singleton.hpp"
#include "game/meta/daily_bonus.hpp"

#include "engine/core/object.hpp"

#include <string>
#include <vector>

namespace engine {
class Animator;
class ComponentRegistry;
class GameObject;
class RectTransform;
class Text;
class UiImage;
}  // namespace engine

namespace game {

class DailyPanel : public SceneSingleton<DailyPanel> {
public:
    // Scene references.
    engine::Ref<engine::Animator> animatorBtn;  // the daily button; bool "Noti" lights it
    engine::Ref<engine::GameObject> popDaily;
    engine::Ref<engine::GameObject> popOutStamina;
    engine::Ref<engine::GameObject> btnClam;
    engine::Ref<engine::GameObject> popDailyBonus;
    engine::Ref<engine::GameObject> popDailymission;
    engine::Ref<engine::GameObject> btndailybonus;
    engine::Ref<engine::GameObject> btndailymission;
    engine::Ref<engine::GameObject> imadailybonus;
    engine::Ref<engine::GameObject> imadailymission;
    std::vector<engine::Ref<engine::GameObject>> box;       // the four gift boxes
    std::vector<engine::Ref<engine::GameObject>> imalock;   // a claimed mark per bonus day
    std::vector<engine::Ref<engine::RectTransform>> day;    // the seven day slots
    engine::Ref<engine::RectTransform> partical;            // the highlight on the day to claim
    engine::Ref<engine::Text> textPoint;
    engine::Ref<engine::UiImage> line2;                     // the points bar
    std::vector<engine::Ref<engine::GameObject>> animbox;   // a ready animation per gift box
    std::vector<std::string> Quest{"questE", "questN", "questH"};  // NOLINT: the scene files' field name
    engine::Ref<engine::Text> textCDBonus;

    static constexpr std::string_view kNotiParameter = "Noti";

    void start() override;
    void fixedUpdate() override;

    int dayCount() const { return m_bonus.dayCount; }
    bool canGetBonus() const { return m_bonus.canGetBonus; }

    // Bound to the panel's controls.
    void dailyBounus();
    void dailyMission();
    void btnDailybonus();
    void btnDailymission();
    void clam();
    void xdaily();
    void buyStamina();
    void buyGold();
    void buyItemSkip();
    void xOutStamina();
    void okOutStamina();

    // Also called by the daily missions and the gift boxes.
    void checkDailyBonus();
    void checkPoint();
    void checkBoxqua();
    void checkAnimHopQua();
    void resetPoint();
    /// Redraws the points label, the bar, the boxes and their ready animations.
    void refreshPoints();

private:
    void showBonusTab();
    void showMissionTab();
    void makeClaimable(int slot);
    void moveParticle(int slot);
    void showClaimedMarks();
    void setNoti(bool on);
    void refreshCountdown();
    void openShopTab(int tab);
    void hideOutOfStamina();

    DailyBonus m_bonus;
    long long m_shownSeconds = -1;  // the countdown's whole seconds on the label
};

void registerDailyPanel(engine::ComponentRegistry& registry);

}  // namespace game
