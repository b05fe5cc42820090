#pragma once
// Registration of the level's movers: walking enemies, spiders, falling traps, shuttles and
// spinners, carrying platforms and fan pins.
namespace engine {
class ComponentRegistry;
}

namespace game {

void registerMovers(engine::ComponentRegistry& registry);

}  // namespace game
