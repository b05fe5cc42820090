#pragma once
// The three daily quests (easy, normal, hard) over the save store: which kind each tier drew
// today, the day's activity counters they read, and their states (0 in progress, 1 done,
// 2 claimed).
//
// A new local calendar day is seen by resetIfNewDay: "lastQuest" holds the local midnight of
// the last draw, and once a whole day has passed since it the states and the day's counters go
// back to 0 and three new kinds are drawn. Counters are raised only through count(), which
// runs that check first, so progress made after midnight is never wiped by a reset that comes
// later. A "lastQuest" that does not parse is logged and counts as a new day; nothing is paid
// by a reset, so nothing can be paid twice.
//
// A claim pays only a quest that is finished and not yet claimed: the tier's gold and points,
// two more points for the third claim of the day, then one flush.
#include "engine/core/date_time.hpp"

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace engine {
class KeyValueStore;
class Random;
}  // namespace engine

namespace game {

namespace quest_keys {
inline constexpr std::string_view kKindE = "nhanQuestE";
inline constexpr std::string_view kKindN = "nhanQuestN";
inline constexpr std::string_view kKindH = "nhanQuestH";
inline constexpr std::string_view kStateE = "questE";
inline constexpr std::string_view kStateN = "questN";
inline constexpr std::string_view kStateH = "questH";
/// Date-time text: local midnight of the day of the last draw.
inline constexpr std::string_view kLastQuest = "lastQuest";
// The day's counters (ints; the collected gold is GameConfig's float "collectGold").
inline constexpr std::string_view kWin = "win";
inline constexpr std::string_view kBlueGems = "collectBLueDiamond";
inline constexpr std::string_view kRedGems = "collectRedDiamond";
inline constexpr std::string_view kBuyStamina = "buyStamina";
inline constexpr std::string_view kWatchAds = "watchAds";
inline constexpr std::string_view kUseItemSkip = "useItemSkip";
inline constexpr std::string_view kCollectGold = "collectGold";
}  // namespace quest_keys

struct QuestKind {
    std::string_view counter;  // a quest_keys counter
    int target;
};

struct QuestTierInfo {
    std::string_view kindKey;
    std::string_view stateKey;
    std::span<const QuestKind> kinds;
    int drawnKinds;  // the draw picks 0 .. drawnKinds - 1
    int gold;
    int points;
    int buyStaminaKind;
    int watchVideoKind;
};

struct QuestProgress {
    int kind = -1;
    int count = 0;
    int target = 0;
    bool done = false;
};

class DailyQuests {
public:
    enum Tier { Easy = 0, Normal = 1, Hard = 2 };
    static constexpr int kTierCount = 3;
    static constexpr int kStateInProgress = 0;
    static constexpr int kStateDone = 1;
    static constexpr int kStateClaimed = 2;
    static constexpr int kThirdClaimPoints = 2;

    /// The tier's table and rewards; nullptr for a tier outside 0..2.
    static const QuestTierInfo* tier(int tier);
    /// A kind of the tier's table; nullptr outside it.
    static const QuestKind* kind(int tier, int kind);

    /// Draws three new kinds when the day of "lastQuest" is over (or on the first run) and
    /// flushes. Returns true when it drew.
    static bool resetIfNewDay(engine::KeyValueStore& store, engine::DateTime nowLocal, engine::Random& random);
    /// States and the day's counters to 0, then draw.
    static void resetQuest(engine::KeyValueStore& store, engine::DateTime nowLocal, engine::Random& random);
    /// New kinds for the three tiers; "lastQuest" = today's local midnight; one flush.
    static void draw(engine::KeyValueStore& store, engine::DateTime nowLocal, engine::Random& random);

    /// Adds `amount` to one of the day's int counters, after a reset when the day is over
    /// (not flushed: the activity's own save flushes it).
    static void count(engine::KeyValueStore& store, std::string_view counter, engine::DateTime nowLocal,
                      engine::Random& random, int amount = 1);
    /// As count(), with the engine's local clock and the game's random generator.
    static void count(engine::KeyValueStore& store, std::string_view counter, int amount = 1);

    /// The drawn kind; nullopt (logged) when the saved kind is outside the tier's table.
    static std::optional<int> drawnKind(const engine::KeyValueStore& store, int tier);
    /// The counter against the target of the drawn kind; nullopt for a bad tier or kind.
    static std::optional<QuestProgress> progress(const engine::KeyValueStore& store, int tier);
    /// The saved state (any stored value, unchecked).
    static int state(const engine::KeyValueStore& store, int tier);
    /// Marks a finished quest that is still in progress as done (state 1, not flushed).
    /// Returns the state afterwards.
    static int updateState(engine::KeyValueStore& store, int tier);

    struct Claim {
        int gold = 0;
        int points = 0;
    };
    /// Pays a finished, unclaimed quest (state 0 or 1 with its counter at the target): gold,
    /// points, state 2, then one flush. Nothing otherwise.
    static std::optional<Claim> claim(engine::KeyValueStore& store, int tier);
};

}  // namespace game
