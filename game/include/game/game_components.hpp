#pragma once
// Every component type of the game, registered under its scene-file name.
namespace engine {
class ComponentRegistry;
}

namespace game {

void registerGameComponents(engine::ComponentRegistry& registry);

}  // namespace game
