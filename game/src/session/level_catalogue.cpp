/*
 * Holds the coin prices and rewards of the levels, read from JSON or filled with defaults. load()
 * fetches the text and hands it to parse(), which keeps the entries that are complete; find() and
 * findOrDefaults() then look a level up by its id, and toJson() writes the list back under the
 * keys that parse() reads. A broken document is reported through the error string, a broken entry
 * only through the log.
 */
#include "game/session/level_catalogue.hpp"

#include "engine/core/log.hpp"
#include "engine/io/resources.hpp"

#include <nlohmann/json.hpp>

#include <climits>

namespace game {

using nlohmann::json;

namespace {

// Accepts JSON integers only, so 3.0 and "3" are refused, and leaves out untouched on failure. The
// value is read as long long first so that 3000000000 is rejected rather than cut down to an int.
bool readInt(const json& entry, const char* key, int& out) {
    auto found = entry.find(key);
    if (found == entry.end() || !found->is_number_integer()) return false;
    long long value = found->get<long long>();
    if (value < INT_MIN || value > INT_MAX) return false;
    out = static_cast<int>(value);
    return true;
}

}  // namespace

// The error string is written only when the document as a whole is unusable, and it is not cleared
// on success, so a caller that tests it must pass in an empty one. An empty levelsInfo list is
// valid and gives an empty catalogue.
LevelCatalogue LevelCatalogue::parse(std::string_view text, std::string_view sourceName, std::string& error) {
    LevelCatalogue catalogue;
    // The last argument turns exceptions off; a syntax error shows up as a discarded value
    // instead.
    json document = json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded()) {
        error = std::string(sourceName) + ": /: not valid JSON";
        return catalogue;
    }
    if (!document.is_object() || !document.contains("levelsInfo") || !document["levelsInfo"].is_array()) {
        error = std::string(sourceName) + ": /levelsInfo: expected a list of levels";
        return catalogue;
    }
    const json& levels = document["levelsInfo"];
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const json& entry = levels[i];
        LevelInfo info;
        // The && chain stops at the first bad field, and the half-filled info is then dropped, so
        // m_levels never receives a partial entry.
        bool valid = entry.is_object() && readInt(entry, "levelID", info.levelId) &&
                     readInt(entry, "coinBonus", info.coinBonus) && readInt(entry, "coinStarReward", info.coinStarReward) &&
                     readInt(entry, "coinStarRewardReplay", info.coinStarRewardReplay) &&
                     readInt(entry, "coinRevive", info.coinRevive);
        if (!valid) {
            engine::log::warn("LevelCatalogue: {}: /levelsInfo/{}: expected five integer fields; entry skipped",
                              sourceName, i);
            continue;
        }
        catalogue.m_levels.push_back(info);
    }
    return catalogue;
}

LevelCatalogue LevelCatalogue::load(const engine::Resources& resources, std::string& error) {
    std::optional<std::string> text = resources.loadText("ItemInfo", error);
    if (!text) {
        // The reason from loadText() is already in error and is wrapped here, not replaced.
        error = "level catalogue: " + error + " (under " + resources.pathOf("text").string() + ")";
        return {};
    }
    return parse(*text, resources.pathOf("text/ItemInfo.json").string(), error);
}

// Ids run from 1 to size, so 3 gives levels 1, 2 and 3; zero or a negative size gives an empty
// catalogue.
LevelCatalogue LevelCatalogue::withDefaults(int size) {
    LevelCatalogue catalogue;
    for (int id = 1; id <= size; ++id) {
        LevelInfo info = kDefaults;
        info.levelId = id;
        catalogue.m_levels.push_back(info);
    }
    return catalogue;
}

// A linear search in list order: parse() does not reject repeated ids, and the first entry wins.
std::optional<LevelInfo> LevelCatalogue::find(int levelId) const {
    for (const LevelInfo& info : m_levels) {
        if (info.levelId == levelId) return info;
    }
    return std::nullopt;
}

// Always yields a usable entry: the defaults carry the requested id, even if no such level exists.
LevelInfo LevelCatalogue::findOrDefaults(int levelId) const {
    if (std::optional<LevelInfo> found = find(levelId)) return *found;
    engine::log::warn("LevelCatalogue: no entry for level {}; using the default prices", levelId);
    LevelInfo info = kDefaults;
    info.levelId = levelId;
    return info;
}

std::string LevelCatalogue::toJson() const {
    // Ordered: the fields keep the catalogue's documented order.
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    for (const LevelInfo& info : m_levels) {
        nlohmann::ordered_json entry = nlohmann::ordered_json::object();
        entry["levelID"] = info.levelId;
        entry["coinBonus"] = info.coinBonus;
        entry["coinStarReward"] = info.coinStarReward;
        entry["coinStarRewardReplay"] = info.coinStarRewardReplay;
        entry["coinRevive"] = info.coinRevive;
        levels.push_back(std::move(entry));
    }
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    document["levelsInfo"] = std::move(levels);
    return document.dump();
}

}  // namespace game
