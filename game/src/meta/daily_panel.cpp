/*
 * Drives the daily window: the bonus tab with its claim button and countdown, the mission tab with
 * its points and gift boxes, and shortcuts to the shop. Bonus decisions come from m_bonus;
 * checkDailyBonus() turns its status into visible objects, and clam() pays and switches to the
 * countdown. While the countdown text is active, fixedUpdate() keeps it running and checks the
 * bonus again when it ends. Points and box states are read from the store at each refresh, so code
 * that changes them has to call refreshPoints() afterwards.
 */
#include "game/meta/daily_panel.hpp"

#include "game/core/event_bus.hpp"
#include "game/core/ui_manager.hpp"
#include "game/meta/gift_points.hpp"
#include "game/meta/home_keys.hpp"
#include "game/meta/home_screen.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_image.hpp"

#include <string>

namespace game {
namespace {

// Shop tabs the panel's shortcuts open.
constexpr int kSkipsTab = 1;
constexpr int kGoldTab = 3;
constexpr int kStaminaTab = 4;

// References may be unset in a scene; such an object is skipped, so a panel works with only some
// of its parts.
void setShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->setActive(shown);
}

template <typename T>
T* entry(const std::vector<engine::Ref<T>>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}

}  // namespace

void DailyPanel::start() {
    checkDailyBonus();
    // The mission tab may be opened without its tab button: it starts out right too.
    refreshPoints();
}

void DailyPanel::fixedUpdate() {
    // The active text doubles as the waiting flag: makeClaimable() hides it, so no countdown runs
    // while a claim is open.
    if (textCDBonus && textCDBonus->gameObject().activeSelf()) refreshCountdown();
}

void DailyPanel::refreshCountdown() {
    const engine::TimeSpan left = DailyBonus::countdown(m_bonus.nextDay, engine().wallClock().nowUtc());
    if (left <= engine::TimeSpan{}) {
        // A new UTC day: the claim opens again.
        m_shownSeconds = -1;
        // No endless loop arises with the SameDay branch, which calls back here: once the wait is
        // zero, check() finds a full day since the saved date and reports a claimable status, and
        // that hides the text.
        checkDailyBonus();
        return;
    }
    // Fixed updates come many times a second, so the text is set only when the whole second
    // changes: 59.9 s and 59.1 s both give 59 and write once.
    const long long seconds = left.microseconds() / engine::TimeSpan::kPerSecond;
    if (seconds == m_shownSeconds || !textCDBonus) return;
    m_shownSeconds = seconds;
    textCDBonus->setText(DailyBonus::countdownText(left));
}

// --- the bonus ---------------------------------------------------------------------------

void DailyPanel::checkDailyBonus() {
    const DailyBonus::Check result = m_bonus.check(engine().store(), engine().wallClock().nowUtc());
    switch (result.status) {
    case DailyBonus::Status::FirstRun:
        // With nothing claimed yet the bonus tab is brought to the front; a changed day leaves the
        // open tab alone.
        showBonusTab();
        makeClaimable(result.highlightSlot);
        break;
    case DailyBonus::Status::DayChanged:
        makeClaimable(result.highlightSlot);
        break;
    case DailyBonus::Status::SameDay:
        moveParticle(result.highlightSlot);
        setShown(btnClam, false);
        if (textCDBonus) textCDBonus->gameObject().setActive(true);
        // No real wait has -1 seconds, so this makes refreshCountdown() write the text at once,
        // even when the second is the one shown last.
        m_shownSeconds = -1;
        refreshCountdown();
        break;
    case DailyBonus::Status::NothingClaimed:
        setNoti(true);
        showBonusTab();
        makeClaimable(result.highlightSlot);
        break;
    }
    // Runs after check(), which loads dayCount from the store when a claim was saved.
    showClaimedMarks();
}

void DailyPanel::makeClaimable(int slot) {
    setShown(btnClam, true);
    if (textCDBonus) textCDBonus->gameObject().setActive(false);
    moveParticle(slot);
}

void DailyPanel::moveParticle(int slot) {
    engine::RectTransform* target = entry(day, slot);
    // With no target for the slot the marker stays where it was.
    if (!partical || !target) return;
    partical->anchoredPosition = target->anchoredPosition;
}

void DailyPanel::showClaimedMarks() {
    // Entry i stands for day i + 1: a dayCount of 3 shows marks 0, 1 and 2 and hides the rest, so
    // a new cycle clears the old marks.
    for (int i = 0; i < static_cast<int>(imalock.size()); ++i) setShown(imalock[static_cast<std::size_t>(i)], i < m_bonus.dayCount);
}

void DailyPanel::setNoti(bool on) {
    if (animatorBtn) animatorBtn->setBool(kNotiParameter, on);
}

void DailyPanel::clam() {
    // claim() clears canGetBonus, so a second press on the button ends here and pays nothing.
    if (!m_bonus.canGetBonus) return;
    setNoti(false);
    std::optional<DailyBonus::Claim> paid = m_bonus.claim(engine().store(), engine().wallClock().nowUtc());
    if (!paid) return;
    // After day 7 the cycle starts over, so the marks of the old cycle go.
    showClaimedMarks();
    // Posted after the gold was stored, so a listener that reads the balance gets the new one.
    EventBus::instance().post(EventId::UpdateCoin, this);
    setShown(btnClam, false);
    if (textCDBonus) textCDBonus->gameObject().setActive(true);
    m_shownSeconds = -1;
    refreshCountdown();
}

// --- tabs --------------------------------------------------------------------------------

void DailyPanel::showBonusTab() {
    setShown(popDailyBonus, true);
    setShown(popDailymission, false);
    setShown(btndailybonus, false);
    setShown(btndailymission, true);
    setShown(imadailybonus, true);
    setShown(imadailymission, false);
}

void DailyPanel::showMissionTab() {
    setShown(popDailyBonus, false);
    setShown(popDailymission, true);
    setShown(btndailybonus, true);
    setShown(btndailymission, false);
    setShown(imadailybonus, false);
    setShown(imadailymission, true);
}

void DailyPanel::btnDailybonus() {
    showBonusTab();
    // The day may have changed while the tab was closed, so the bonus is checked again each time
    // its button is used.
    checkDailyBonus();
}

void DailyPanel::btnDailymission() {
    showMissionTab();
    refreshPoints();
}

void DailyPanel::dailyBounus() {
    setShown(popDaily, true);
    btnDailybonus();
}

void DailyPanel::dailyMission() {
    setShown(popDaily, true);
    btnDailymission();
}

void DailyPanel::xdaily() {
    setShown(popDaily, false);
}

// --- points and gift boxes ---------------------------------------------------------------

void DailyPanel::checkPoint() {
    const engine::KeyValueStore& store = engine().store();
    if (textPoint) textPoint->setText(std::to_string(GiftPoints::points(store)));
    if (line2) line2->fillAmount = GiftPoints::barFill(store);
}

void DailyPanel::checkBoxqua() {
    const engine::KeyValueStore& store = engine().store();
    for (int i = 0; i < GiftPoints::kBoxCount; ++i) {
        // A box is visible until it is opened. Opening the last one clears the flags, so the whole
        // row comes back on the next refresh.
        if (engine::GameObject* object = entry(box, i)) object->setActive(!GiftPoints::opened(store, i));
    }
}

void DailyPanel::checkAnimHopQua() {
    const engine::KeyValueStore& store = engine().store();
    for (int i = 0; i < GiftPoints::kBoxCount; ++i) {
        engine::GameObject* ready = entry(animbox, i);
        if (!ready) continue;
        const engine::GameObject* shownBox = entry(box, i);
        // The ready effect needs a visible box with enough points. It reads the active flag that
        // checkBoxqua() sets, so that method must run first.
        ready->setActive(shownBox != nullptr && shownBox->activeSelf() && GiftPoints::ready(store, i));
    }
}

// The order matters: checkAnimHopQua() looks at the boxes as checkBoxqua() left them.
void DailyPanel::refreshPoints() {
    checkPoint();
    checkBoxqua();
    checkAnimHopQua();
}

void DailyPanel::resetPoint() {
    // This closes the opened boxes as well as setting the points to zero, hence the full refresh.
    GiftPoints::reset(engine().store());
    refreshPoints();
}

// --- the out-of-stamina popup and the shop shortcuts -------------------------------------

void DailyPanel::openShopTab(int tab) {
    HomeScreen* home = HomeScreen::tryInstance();
    if (!home) {
        engine::log::warn("Daily panel: no home screen to open the shop from");
        return;
    }
    home->shop();
    // The shop's own tab switcher picks the tab once the shop has its tabs.
    engine::log::info("Daily panel: shop tab {}", tab);
}

void DailyPanel::buyStamina() { openShopTab(kStaminaTab); }
void DailyPanel::buyGold() { openShopTab(kGoldTab); }
void DailyPanel::buyItemSkip() { openShopTab(kSkipsTab); }

void DailyPanel::hideOutOfStamina() {
    // The popup is the refill page's panel: leaving the page hides it and lets the page be
    // opened again later.
    UIManager* pages = UIManager::tryInstance();
    // The direct hide covers a scene without a page manager and a popup shown while some other
    // page is current.
    if (pages && pages->currentPage() == home_pages::kRefillPage) pages->showPreviousPage();
    else setShown(popOutStamina, false);
}

void DailyPanel::xOutStamina() { hideOutOfStamina(); }

void DailyPanel::okOutStamina() {
    // Hidden before the shop opens, because the choice made there depends on the current page,
    // which opening the shop could change.
    hideOutOfStamina();
    buyStamina();
}

void registerDailyPanel(engine::ComponentRegistry& registry) {
    // The component is registered as "Stamina", not under its class name, so a lookup by name has
    // to use that string.
    registry.add<DailyPanel>("Stamina")
        .field("animatorBtn", &DailyPanel::animatorBtn)
        .field("popDaily", &DailyPanel::popDaily)
        .field("popOutStamina", &DailyPanel::popOutStamina)
        .field("btnClam", &DailyPanel::btnClam)
        .field("popDailyBonus", &DailyPanel::popDailyBonus)
        .field("popDailymission", &DailyPanel::popDailymission)
        .field("btndailybonus", &DailyPanel::btndailybonus)
        .field("btndailymission", &DailyPanel::btndailymission)
        .field("imadailybonus", &DailyPanel::imadailybonus)
        .field("imadailymission", &DailyPanel::imadailymission)
        .field("box", &DailyPanel::box)
        .field("imalock", &DailyPanel::imalock)
        .field("day", &DailyPanel::day)
        .field("partical", &DailyPanel::partical)
        .field("textPoint", &DailyPanel::textPoint)
        .field("line2", &DailyPanel::line2)
        .field("animbox", &DailyPanel::animbox)
        .field("Quest", &DailyPanel::Quest)
        .field("textCDBonus", &DailyPanel::textCDBonus)
        .operation("DailyBounus", &DailyPanel::dailyBounus)
        .operation("DailyMission", &DailyPanel::dailyMission)
        .operation("btnDailybonus", &DailyPanel::btnDailybonus)
        .operation("btnDailymission", &DailyPanel::btnDailymission)
        .operation("clam", &DailyPanel::clam)
        .operation("xdaily", &DailyPanel::xdaily)
        .operation("BuyStamina", &DailyPanel::buyStamina)
        .operation("buyGold", &DailyPanel::buyGold)
        .operation("buyItemSkip", &DailyPanel::buyItemSkip)
        .operation("xOutStamina", &DailyPanel::xOutStamina)
        .operation("okOutStamina", &DailyPanel::okOutStamina)
        .operation("checkPoint", &DailyPanel::checkPoint)
        .operation("resetPoint", &DailyPanel::resetPoint)
        .operation("checkDailyBonus", &DailyPanel::checkDailyBonus);
}

}  // namespace game
