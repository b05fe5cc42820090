/*
 * Keeps three daily quests, one per tier, entirely in the key-value store: a drawn kind, a state
 * and shared counters. count() adds to a counter after starting a new local day's quests if they
 * are due, and progress() compares that counter with the target of the drawn kind. A quest goes
 * from in progress through done to claimed, and claim() pays gold and points once. resetQuest()
 * clears the states and counters before draw() picks new kinds and saves the date.
 */
#include "game/meta/daily_quests.hpp"

#include "game/meta/home_keys.hpp"
#include "game/meta/saved_date.hpp"
#include "game/session/game_config.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/store/key_value_store.hpp"

#include <cmath>

namespace game {
namespace {

namespace keys = quest_keys;

// The store keeps only the row index of a drawn quest, and the text lists of DailyMission use the
// same index. Reordering rows would change the quest a player already has and mismatch its text.
constexpr QuestKind kEasy[] = {
    {keys::kBlueGems, 4}, {keys::kBlueGems, 6},    {keys::kBlueGems, 8},   {keys::kRedGems, 4},
    {keys::kRedGems, 6},  {keys::kRedGems, 8},     {keys::kWin, 2},        {keys::kWin, 3},
    {keys::kBuyStamina, 1}, {keys::kWatchAds, 1},  {keys::kCollectGold, 200}, {keys::kCollectGold, 400},
};
constexpr QuestKind kNormal[] = {
    {keys::kBlueGems, 10}, {keys::kBlueGems, 12},  {keys::kBlueGems, 14},  {keys::kRedGems, 10},
    {keys::kRedGems, 12},  {keys::kRedGems, 14},   {keys::kWin, 4},        {keys::kWin, 5},
    {keys::kBuyStamina, 2}, {keys::kWatchAds, 2},  {keys::kCollectGold, 600}, {keys::kCollectGold, 800},
};
constexpr QuestKind kHard[] = {
    {keys::kBlueGems, 16},  {keys::kBlueGems, 18}, {keys::kBlueGems, 20},     {keys::kBlueGems, 22},
    {keys::kRedGems, 16},   {keys::kRedGems, 18},  {keys::kRedGems, 20},      {keys::kRedGems, 22},
    {keys::kWin, 7},        {keys::kWin, 8},       {keys::kBuyStamina, 3},    {keys::kWatchAds, 3},
    {keys::kCollectGold, 1000}, {keys::kCollectGold, 1200}, {keys::kUseItemSkip, 2},
};

// Easy and normal draw kinds 0..10, hard 0..13: the last kind of each table is not drawn.
const QuestTierInfo kTiers[DailyQuests::kTierCount] = {
    {keys::kKindE, keys::kStateE, kEasy, 11, 100, 1, 8, 9},
    {keys::kKindN, keys::kStateN, kNormal, 11, 300, 2, 8, 9},
    {keys::kKindH, keys::kStateH, kHard, 14, 500, 3, 10, 11},
};

// Counters stored as integers, which a reset sets to 0 in one loop. kCollectGold is missing
// because it is stored as a float and is reset through GameConfig.
constexpr std::string_view kIntCounters[] = {keys::kWin, keys::kBlueGems, keys::kRedGems, keys::kBuyStamina,
                                             keys::kWatchAds, keys::kUseItemSkip};

int counterValue(const engine::KeyValueStore& store, std::string_view counter) {
    if (counter == keys::kCollectGold) {
        // Shown and compared as a whole number.
        return static_cast<int>(std::floor(store.getFloat(keys::kCollectGold, 0.0f)));
    }
    return store.getInt(counter, 0);
}

}  // namespace

const QuestTierInfo* DailyQuests::tier(int tier) {
    if (tier < 0 || tier >= kTierCount) return nullptr;
    return &kTiers[tier];
}

const QuestKind* DailyQuests::kind(int tierIndex, int kindIndex) {
    const QuestTierInfo* info = tier(tierIndex);
    if (!info || kindIndex < 0 || kindIndex >= static_cast<int>(info->kinds.size())) return nullptr;
    return &info->kinds[static_cast<std::size_t>(kindIndex)];
}

bool DailyQuests::resetIfNewDay(engine::KeyValueStore& store, engine::DateTime nowLocal, engine::Random& random) {
    const std::optional<engine::DateTime> last = readSavedDate(store, keys::kLastQuest);
    if (!last) {
        // With no saved date only the states are set before the draw; counters already in the
        // store keep their values.
        for (const QuestTierInfo& info : kTiers) store.setInt(info.stateKey, kStateInProgress);
        draw(store, nowLocal, random);
        return true;
    }
    const double days = (nowLocal - *last).totalDays();
    // draw() saves midnight, so a full day has passed at the next local midnight: quests drawn at
    // 21:00 are replaced at 00:05, when the difference is 24 h 5 min. A clock set back gives a
    // negative number and keeps the quests.
    if (days < 1.0) return false;
    engine::log::info("Daily quests: {:.2f} days since the last draw; new quests", days);
    resetQuest(store, nowLocal, random);
    return true;
}

void DailyQuests::resetQuest(engine::KeyValueStore& store, engine::DateTime nowLocal, engine::Random& random) {
    for (const QuestTierInfo& info : kTiers) store.setInt(info.stateKey, kStateInProgress);
    for (std::string_view counter : kIntCounters) store.setInt(counter, 0);
    GameConfig(store).setCollectGold(0.0f);
    draw(store, nowLocal, random);
}

void DailyQuests::draw(engine::KeyValueStore& store, engine::DateTime nowLocal, engine::Random& random) {
    // The upper bound is exclusive: a drawnKinds of 11 gives an index from 0 to 10.
    for (const QuestTierInfo& info : kTiers) store.setInt(info.kindKey, random.range(0, info.drawnKinds));
    // The time of day is dropped on purpose; saving the full time would move the reset from
    // midnight to 24 hours after the draw.
    writeSavedDate(store, keys::kLastQuest, nowLocal.date());
    store.flush();
    engine::log::info("Daily quests: drew E {} N {} H {}", store.getInt(keys::kKindE, 0), store.getInt(keys::kKindN, 0),
                      store.getInt(keys::kKindH, 0));
}

void DailyQuests::count(engine::KeyValueStore& store, std::string_view counter, engine::DateTime nowLocal,
                        engine::Random& random, int amount) {
    // Has to come before the addition, since a reset sets the counters to 0 and would wipe out
    // what was just counted.
    resetIfNewDay(store, nowLocal, random);
    if (counter == keys::kCollectGold) {
        GameConfig config(store);
        config.setCollectGold(config.collectGold() + static_cast<float>(amount));
        return;
    }
    store.setInt(counter, store.getInt(counter, 0) + amount);
}

void DailyQuests::count(engine::KeyValueStore& store, std::string_view counter, int amount) {
    count(store, counter, engine::Engine::current().wallClock().nowLocal(), engine::globalRandom(), amount);
}

std::optional<int> DailyQuests::drawnKind(const engine::KeyValueStore& store, int tierIndex) {
    const QuestTierInfo* info = tier(tierIndex);
    if (!info) return std::nullopt;
    const int stored = store.getInt(info->kindKey, 0);
    // A saved index is checked against the whole table, not against drawnKinds, so the last kind
    // is accepted here although draw() does not pick it.
    if (!kind(tierIndex, stored)) {
        engine::log::warn("Daily quests: saved {} = {} is not a quest kind", info->kindKey, stored);
        return std::nullopt;
    }
    return stored;
}

std::optional<QuestProgress> DailyQuests::progress(const engine::KeyValueStore& store, int tierIndex) {
    const std::optional<int> drawn = drawnKind(store, tierIndex);
    if (!drawn) return std::nullopt;
    // The pointer cannot be null here: drawnKind() returns a value only after the same lookup
    // succeeded.
    const QuestKind& quest = *kind(tierIndex, *drawn);
    QuestProgress result;
    result.kind = *drawn;
    // Quests on the same counter share its value: with 12 blue gems collected, an easy target of 8
    // and a normal target of 10 are both done.
    result.count = counterValue(store, quest.counter);
    result.target = quest.target;
    result.done = result.count >= quest.target;
    return result;
}

int DailyQuests::state(const engine::KeyValueStore& store, int tierIndex) {
    const QuestTierInfo* info = tier(tierIndex);
    return info ? store.getInt(info->stateKey, kStateInProgress) : kStateInProgress;
}

int DailyQuests::updateState(engine::KeyValueStore& store, int tierIndex) {
    const int current = state(store, tierIndex);
    const std::optional<QuestProgress> now = progress(store, tierIndex);
    // Only in progress may turn into done. A claimed quest still meets its target, so without the
    // state test it would become claimable again.
    if (!now || !now->done || current != kStateInProgress) return current;
    store.setInt(tier(tierIndex)->stateKey, kStateDone);
    return kStateDone;
}

std::optional<DailyQuests::Claim> DailyQuests::claim(engine::KeyValueStore& store, int tierIndex) {
    const QuestTierInfo* info = tier(tierIndex);
    if (!info) {
        engine::log::warn("Daily quests: there is no quest tier {}", tierIndex);
        return std::nullopt;
    }
    const int current = state(store, tierIndex);
    const std::optional<QuestProgress> now = progress(store, tierIndex);
    // An in-progress state is accepted as long as the target is met, so a claim does not depend on
    // updateState() having run. A claimed or unknown state is refused, and nothing is written.
    if (current == kStateClaimed || (current != kStateInProgress && current != kStateDone) || !now || !now->done) {
        return std::nullopt;
    }
    Claim paid{info->gold, info->points};
    bool othersClaimed = true;
    for (int other = 0; other < kTierCount; ++other) {
        // This tier is left out because its own state is saved as claimed only further down. The
        // extra points therefore go to whichever tier is claimed last: easy as the third claim
        // pays its own points plus kThirdClaimPoints.
        if (other != tierIndex && state(store, other) != kStateClaimed) othersClaimed = false;
    }
    if (othersClaimed) paid.points += kThirdClaimPoints;
    GameConfig config(store);
    config.setGold(config.gold() + static_cast<float>(paid.gold));
    store.setInt(home_keys::kPoint, store.getInt(home_keys::kPoint, 0) + paid.points);
    store.setInt(info->stateKey, kStateClaimed);
    // Gold, points and state go out in one flush, after the state that blocks a second payment is
    // set.
    store.flush();
    engine::log::info("Daily quests: tier {} claimed, +{} gold, +{} points", tierIndex, paid.gold, paid.points);
    return paid;
}

}  // namespace game
