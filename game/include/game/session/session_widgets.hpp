#pragma once
// Registration of the small level widgets: the swap button's picture, the rating popup and
// scrolling textures.
namespace engine {
class ComponentRegistry;
}

namespace game {

void registerSessionWidgets(engine::ComponentRegistry& registry);

}  // namespace game
