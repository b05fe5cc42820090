/*
 * Adds one closed edge collider per outline to a game object whose local position is first reset
 * to zero.
 */
#include "engine/physics/tile_chains.hpp"

#include "engine/core/game_object.hpp"
#include "engine/physics/edge_collider2d.hpp"

namespace engine {

void addChainColliders(GameObject& owner, const std::vector<std::vector<Vec2>>& loops, bool trigger) {
    owner.transform().setLocalPosition({});
    for (const std::vector<Vec2>& loop : loops) {
        // Fewer than three points enclose no area, so such a loop gets no collider.
        if (loop.size() < 3) continue;
        auto& edge = owner.addComponent<EdgeCollider2D>();
        // A copy, as the loops are const: four corners become five points.
        std::vector<Vec2> points = loop;
        points.push_back(loop.front());  // closes the outline
        edge.points = std::move(points);
        edge.isTrigger = trigger;
    }
}

}  // namespace engine
