#pragma once
// Registration of the small level widgets: the swap button's picture, the rating popup,
// scrolling textures, the camera's zoom button and group rig, the control hints and the
// first level's tutorial.
namespace engine {
class ComponentRegistry;
}

namespace game {

void registerSessionWidgets(engine::ComponentRegistry& registry);

}  // namespace game
