#pragma once
// The level catalogue ("ItemInfo"): gold prices and rewards per level, shipped with the game
// and only read. Format: {"levelsInfo": [{"levelID": 1, "coinBonus": 25, "coinStarReward": 20,
// "coinStarRewardReplay": 5, "coinRevive": 55}, ...]}.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Resources;
}

namespace game {

struct LevelInfo {
    int levelId = 0;
    int coinBonus = 25;             // the victory page's extra reward
    int coinStarReward = 20;        // gold per star on the first win
    int coinStarRewardReplay = 5;   // gold per star on a later win
    int coinRevive = 55;            // price of a revive
};

class LevelCatalogue {
public:
    /// The values used for a level the catalogue does not list.
    static constexpr LevelInfo kDefaults{};

    /// Parses catalogue text. A malformed document gives an empty catalogue and sets `error`
    /// ("<source>: <pointer>: <reason>"); a mistyped entry is skipped with a warning, so that
    /// level reads as missing.
    static LevelCatalogue parse(std::string_view text, std::string_view sourceName, std::string& error);
    /// Loads the "ItemInfo" text resource; an unreadable one is an error naming its path.
    static LevelCatalogue load(const engine::Resources& resources, std::string& error);
    /// A catalogue of `size` levels with the default values (the authoring tool's output).
    static LevelCatalogue withDefaults(int size);

    /// The first entry with this id.
    std::optional<LevelInfo> find(int levelId) const;
    /// The entry, or the defaults with a warning when the level is not listed.
    LevelInfo findOrDefaults(int levelId) const;
    const std::vector<LevelInfo>& levels() const { return m_levels; }
    /// Compact JSON in the catalogue's format.
    std::string toJson() const;

private:
    std::vector<LevelInfo> m_levels;
};

}  // namespace game
