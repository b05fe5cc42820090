/*
 * Converts between level numbers and scene names, using one table of biomes for both directions so
 * that they stay inverse to each other.
 */
#include "game/session/level_names.hpp"

#include <charconv>

namespace game {

namespace {
struct Biome {
    std::string_view name;
    int first;
    int count;
};
// The ranges adjoin without overlap and cover levels 1 to 70.
constexpr Biome kBiomes[] = {{"Forest", 1, 30}, {"Frozen", 31, 20}, {"Desert", 51, 20}};
}  // namespace

std::string sceneNameForLevel(int level) {
    for (const Biome& biome : kBiomes) {
        if (level >= biome.first && level < biome.first + biome.count) {
            // Numbering restarts in each biome: level 35 is Frozen5, as 35 - 31 + 1 = 5. Level 71
            // fits no range and gets the home scene.
            return std::string(biome.name) + std::to_string(level - biome.first + 1);
        }
    }
    return std::string(kHomeScene);
}

std::optional<int> levelForSceneName(std::string_view scene) {
    for (const Biome& biome : kBiomes) {
        if (!scene.starts_with(biome.name)) continue;
        std::string_view digits = scene.substr(biome.name.size());
        // A leading zero is refused so that each level has one spelling: Forest5, not Forest05.
        if (digits.empty() || digits.front() == '0') return std::nullopt;
        int number = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (error != std::errc{} || end != digits.data() + digits.size() || number < 1 || number > biome.count) {
            return std::nullopt;
        }
        return biome.first + number - 1;
    }
    return std::nullopt;
}

}  // namespace game
