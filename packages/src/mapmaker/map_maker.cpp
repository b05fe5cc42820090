/*
 * Flattens the map's biomes and their buttons into the order in which levels are played, skipping
 * empty references.
 */
#include "packages/mapmaker/map_maker.hpp"

#include <algorithm>

namespace packages {

std::vector<Biome*> MapMaker::biomesInPlayOrder() const {
    std::vector<Biome*> ordered;
    ordered.reserve(biomes.size());
    for (const engine::Ref<Biome>& slot : biomes) {
        if (Biome* biome = slot.get()) ordered.push_back(biome);
    }
    // On a vertical map, biomes listed as A, B, C play as C, B, A. Buttons inside each biome keep
    // their listed order.
    if (mapType == MapType::Vertical) std::reverse(ordered.begin(), ordered.end());
    return ordered;
}

std::vector<LevelButton*> MapMaker::buttonsInPlayOrder() const {
    std::vector<LevelButton*> buttons;
    for (Biome* biome : biomesInPlayOrder()) {
        for (const engine::Ref<LevelButton>& entry : biome->levelButtons) {
            if (LevelButton* button = entry.get()) buttons.push_back(button);
        }
    }
    return buttons;
}

}  // namespace packages
