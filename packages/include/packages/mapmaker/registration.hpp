#pragma once
#include "engine/core/registry.hpp"

namespace packages {

/// Registers the map-making package's component types for scene files: MapMaker, Biome and
/// LevelButton.
void registerMapMakerComponents(engine::ComponentRegistry& registry);

}  // namespace packages
