#pragma once
#include "engine/core/registry.hpp"

namespace packages {

/// Registers the tween package's component types.
void registerTweenComponents(engine::ComponentRegistry& registry);

}  // namespace packages
