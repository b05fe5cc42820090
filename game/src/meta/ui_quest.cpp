/*
 * Draws the daily quest rows, one for each tier, and answers their buttons. refresh() lets a new
 * day reset the quests first, then shows each row's saved state, then rechecks its progress. The
 * quest state is not kept here: DailyQuests works on the engine's store, which is passed in on
 * each call. The tier number is also the index into btnGo, btnClaim and textClear, so those lists
 * have to be filled in tier order.
 */
#include "game/meta/ui_quest.hpp"

#include "game/core/event_bus.hpp"
#include "game/meta/daily_mission.hpp"
#include "game/meta/daily_panel.hpp"
#include "game/meta/daily_quests.hpp"
#include "game/meta/home_screen.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/text.hpp"

#include <fmt/format.h>

namespace game {
namespace {

// An index outside the list or an empty reference is ignored, so a scene may wire fewer objects
// than there are tiers.
void setShown(const std::vector<engine::Ref<engine::GameObject>>& list, int index, bool shown) {
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    if (engine::GameObject* object = list[static_cast<std::size_t>(index)].get()) object->setActive(shown);
}

// Guards the button handlers, which are registered as operations and take the tier from their
// caller.
bool validTier(int tier) {
    if (tier >= 0 && tier < DailyQuests::kTierCount) return true;
    engine::log::warn("Daily quests: there is no quest row {}", tier);
    return false;
}

}  // namespace

void UIQuest::onEnable() {
    // When the instance is not claimed, this object draws nothing on being enabled.
    if (!claimInstance()) return;
    refresh();
}

void UIQuest::refresh() {
    // A new day first, so the rows never show yesterday's progress as today's.
    if (DailyMission* mission = DailyMission::tryInstance()) mission->checkTimeReset();
    else DailyQuests::resetIfNewDay(engine().store(), engine().wallClock().nowLocal(), engine::globalRandom());
    for (int tier = 0; tier < DailyQuests::kTierCount; ++tier) {
        // showState() goes first: updateQuest() may then find the quest finished and swap Go for
        // Claim.
        showState(tier);
        updateQuest(tier);
    }
    if (DailyMission* mission = DailyMission::tryInstance()) mission->changeText();
}

// Null for a tier outside 0 to 2 or for an unset reference, so callers test the result.
engine::Text* UIQuest::mainLabel(int tier) const {
    switch (tier) {
    case 0: return textQuestE.get();
    case 1: return textQuestN.get();
    case 2: return textQuestH.get();
    default: return nullptr;
    }
}

engine::Text* UIQuest::detailLabel(int tier) const {
    switch (tier) {
    case 0: return textDetailQuestE.get();
    case 1: return textDetailQuestN.get();
    case 2: return textDetailQuestH.get();
    default: return nullptr;
    }
}

void UIQuest::showInProgress(int tier) {
    setShown(btnClaim, tier, false);
    setShown(btnGo, tier, true);
    setShown(textClear, tier, false);
}

// Each of the three known states leaves one of Claim, Go and the clear text on; another value
// leaves the row as it was.
void UIQuest::showState(int tier) {
    switch (DailyQuests::state(engine().store(), tier)) {
    case DailyQuests::kStateInProgress:
        showInProgress(tier);
        break;
    case DailyQuests::kStateDone:
        setShown(btnClaim, tier, true);
        setShown(btnGo, tier, false);
        setShown(textClear, tier, false);
        break;
    case DailyQuests::kStateClaimed:
        setShown(btnClaim, tier, false);
        setShown(btnGo, tier, false);
        setShown(textClear, tier, true);
        break;
    default:
        break;
    }
}

void UIQuest::updateQuest(int tier) {
    engine::KeyValueStore& store = engine().store();
    const std::optional<QuestProgress> now = DailyQuests::progress(store, tier);
    if (!now) return;
    // The order matters: updateState() runs only for a finished quest whose saved state is not
    // beyond kStateDone, so a row past that keeps its buttons.
    if (now->done && DailyQuests::state(store, tier) <= DailyQuests::kStateDone &&
        DailyQuests::updateState(store, tier) == DailyQuests::kStateDone) {
        setShown(btnGo, tier, false);
        setShown(btnClaim, tier, true);
    }
    if (engine::Text* label = mainLabel(tier)) label->setText(fmt::format("{}/{}", now->count, now->target));
}

void UIQuest::btnGoPressed(int tier) {
    if (!validTier(tier)) return;
    const std::optional<int> kind = DailyQuests::drawnKind(engine().store(), tier);
    if (!kind) return;
    // validTier() above has checked the range this dereference relies on.
    const QuestTierInfo& info = *DailyQuests::tier(tier);
    DailyPanel* panel = DailyPanel::tryInstance();
    if (panel) panel->xdaily();
    // Kinds are compared with this tier's own numbers. Buying stamina goes to the panel, watching
    // a video needs nothing more here, and the other kinds go to the home screen's btnPlay().
    if (*kind == info.buyStaminaKind) {
        if (panel) panel->buyStamina();
        return;
    }
    if (*kind == info.watchVideoKind) return;
    if (HomeScreen* home = HomeScreen::tryInstance()) home->btnPlay();
}

void UIQuest::btnClaimPressed(int tier) {
    if (!validTier(tier)) return;
    // A refused claim leaves the row untouched; the points and coin displays are told only after a
    // claim has gone through.
    if (!DailyQuests::claim(engine().store(), tier)) return;
    setShown(btnClaim, tier, false);
    setShown(btnGo, tier, false);
    setShown(textClear, tier, true);
    if (DailyPanel* panel = DailyPanel::tryInstance()) panel->refreshPoints();
    EventBus::instance().post(EventId::UpdateCoin, this);
}

void UIQuest::handleVideoResult(bool success) {
    if (!success) return;
    DailyQuests::count(engine().store(), quest_keys::kWatchAds);
    engine::log::info("Daily quests: a video was watched");
}

void registerUIQuest(engine::ComponentRegistry& registry) {
    registry.add<UIQuest>("UIQuest")
        .field("textQuestE", &UIQuest::textQuestE)
        .field("textQuestN", &UIQuest::textQuestN)
        .field("textQuestH", &UIQuest::textQuestH)
        .field("textDetailQuestE", &UIQuest::textDetailQuestE)
        .field("textDetailQuestN", &UIQuest::textDetailQuestN)
        .field("textDetailQuestH", &UIQuest::textDetailQuestH)
        .field("btnGo", &UIQuest::btnGo)
        .field("btnClaim", &UIQuest::btnClaim)
        .field("textClear", &UIQuest::textClear)
        .operation("UpdateQuestE", &UIQuest::updateQuestE)
        .operation("UpdateQuestN", &UIQuest::updateQuestN)
        .operation("UpdateQuestH", &UIQuest::updateQuestH)
        .operation("BtnGo", &UIQuest::btnGoPressed)
        .operation("BtnClaim", &UIQuest::btnClaimPressed)
        .operation("HandleVideoResult", &UIQuest::handleVideoResultFlag);
}

}  // namespace game
