#pragma once
// Static collision for tile layers: the merged outlines of a layer's filled cells become
// closed edge chains on one object (a few long chains, not a box per tile).
#include "engine/core/math.hpp"

#include <vector>

namespace engine {

class GameObject;

/// Adds one closed EdgeCollider2D per loop (world units; the object is placed at the origin
/// so local and world agree). `trigger` makes them sensors (hazard layers).
void addChainColliders(GameObject& owner, const std::vector<std::vector<Vec2>>& loops, bool trigger);

}  // namespace engine
