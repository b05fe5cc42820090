#pragma once
// A world map as authored: its biomes and which way it runs. For a Vertical map the biomes
// are listed as they are seen, top first, so the levels are numbered from the last biome
// up; for a Horizontal map they are listed left to right, the order they are played in.
#include "packages/mapmaker/biome.hpp"
#include "packages/mapmaker/map_type.hpp"

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

#include <vector>

namespace packages {

class MapMaker : public engine::Component {
public:
    /// Slots may be empty (a biome left out of this build).
    std::vector<engine::Ref<Biome>> biomes;
    MapType mapType = MapType::Vertical;

    /// The biomes in play order, empty slots dropped.
    std::vector<Biome*> biomesInPlayOrder() const;
    /// Every level button of the biomes in play order; empty entries dropped, so index i
    /// holds level i + 1.
    std::vector<LevelButton*> buttonsInPlayOrder() const;
};

}  // namespace packages
