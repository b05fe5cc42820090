#pragma once
#include "engine/core/registry.hpp"

namespace packages {

/// Registers the lives package's component types for scene files.
void registerLivesComponents(engine::ComponentRegistry& registry);

}  // namespace packages
