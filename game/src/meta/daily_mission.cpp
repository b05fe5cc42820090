/*
 * Connects the stored daily quests to the quest rows on screen. The rules and the saved state
 * belong to DailyQuests; the methods here pass it the store, the local time and the random source,
 * then copy the saved draw time into timeResetQuest and write the texts. Titles and descriptions
 * come from one list per tier, indexed by the drawn kind, so these lists must keep the order of
 * the quest tables.
 */
#include "game/meta/daily_mission.hpp"

#include "game/localization/localization.hpp"
#include "game/meta/daily_quests.hpp"
#include "game/meta/saved_date.hpp"
#include "game/meta/ui_quest.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/text.hpp"

namespace game {
namespace {

// Gives null for an index outside the list, so a text list shorter than its quest table leaves the
// label as it was instead of reading past the end.
const std::string* at(const std::vector<std::string>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<std::size_t>(index)];
}

}  // namespace

void DailyMission::start() {
    checkTimeReset();
}

void DailyMission::readResetTime() {
    timeResetQuest = readSavedDateOrMin(engine().store(), quest_keys::kLastQuest);
}

bool DailyMission::checkTimeReset() {
    const bool drew = DailyQuests::resetIfNewDay(engine().store(), engine().wallClock().nowLocal(), engine::globalRandom());
    // Read back even when nothing was drawn, so timeResetQuest follows the store.
    readResetTime();
    if (drew) showDraw();
    return drew;
}

void DailyMission::resetQuest() {
    DailyQuests::resetQuest(engine().store(), engine().wallClock().nowLocal(), engine::globalRandom());
    readResetTime();
    showDraw();
}

// Draws new kinds and saves today's date but, unlike resetQuest(), keeps the counters and claim
// states, so progress already made counts towards the new quests.
void DailyMission::nhanQuest() {
    DailyQuests::draw(engine().store(), engine().wallClock().nowLocal(), engine::globalRandom());
    readResetTime();
    showDraw();
}

void DailyMission::showDraw() {
    UIQuest* rows = UIQuest::tryInstance();
    if (!rows) return;  // the rows read the store when they are next shown
    const engine::KeyValueStore& store = engine().store();
    for (int tier = 0; tier < DailyQuests::kTierCount; ++tier) {
        rows->showInProgress(tier);
        const std::optional<int> kind = DailyQuests::drawnKind(store, tier);
        const std::string* text = kind ? title(tier, *kind) : nullptr;
        if (engine::Text* label = rows->mainLabel(tier); label && text) label->setText(translate(*text));
    }
    // The titles are set above and the descriptions here; both look up the same stored kind, so
    // each pair matches.
    changeText();
}

void DailyMission::changeText() {
    UIQuest* rows = UIQuest::tryInstance();
    if (!rows) return;
    const engine::KeyValueStore& store = engine().store();
    for (int tier = 0; tier < DailyQuests::kTierCount; ++tier) {
        const std::optional<int> kind = DailyQuests::drawnKind(store, tier);
        const std::string* text = kind ? detail(tier, *kind) : nullptr;
        if (!text) {
            // A stored kind that is out of range was already logged by drawnKind(), so this
            // reports only a missing text.
            if (kind) engine::log::warn("Daily quests: no description for tier {} kind {}", tier, *kind);
            continue;
        }
        if (engine::Text* label = rows->detailLabel(tier)) label->setText(translate(*text));
    }
}

void DailyMission::handleVideoResult(bool success) {
    if (!success) return;
    // count() starts a new day's quests first if they are due, so the video then goes towards the
    // new set.
    DailyQuests::count(engine().store(), quest_keys::kWatchAds);
    engine::log::info("Daily quests: a video was watched");
}

const std::string* DailyMission::title(int tier, int kind) const {
    switch (tier) {
    case 0: return at(textQuestE, kind);
    case 1: return at(textQuestN, kind);
    case 2: return at(textQuestH, kind);
    default: return nullptr;
    }
}

const std::string* DailyMission::detail(int tier, int kind) const {
    switch (tier) {
    case 0: return at(textDetailE, kind);
    case 1: return at(textDetailN, kind);
    case 2: return at(textDetailH, kind);
    default: return nullptr;
    }
}

void registerDailyMission(engine::ComponentRegistry& registry) {
    registry.add<DailyMission>("dailyMission")
        .field("textQuestE", &DailyMission::textQuestE)
        .field("textQuestN", &DailyMission::textQuestN)
        .field("textQuestH", &DailyMission::textQuestH)
        .field("textDetailE", &DailyMission::textDetailE)
        .field("textDetailN", &DailyMission::textDetailN)
        .field("textDetailH", &DailyMission::textDetailH)
        .field("panelbox", &DailyMission::panelbox)
        .operation("resetQuest", &DailyMission::resetQuest)
        .operation("nhanQuest", &DailyMission::nhanQuest)
        .operation("changeText", &DailyMission::changeText)
        .operation("HandleVideoResult", &DailyMission::handleVideoResultFlag);
}

}  // namespace game
