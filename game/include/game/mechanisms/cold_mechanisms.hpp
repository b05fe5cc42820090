#pragma once
// Registration of the level objects that turn between water and ice: freezing water, melting
// snow, the snowman and its snowballs, vanishing ice, and the updraft.
namespace engine {
class ComponentRegistry;
}

namespace game {

void registerColdMechanisms(engine::ComponentRegistry& registry);

}  // namespace game
