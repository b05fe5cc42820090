#pragma once
namespace engine {
class ComponentRegistry;
}

namespace game {

/// Registers the world map's component types for scene files: MapController, LevelInfo (the
/// ready panel), LevelPage, selectLevel, CreateLevel, RotateAvatar and RotateAvatarCamera.
void registerWorldMapComponents(engine::ComponentRegistry& registry);

}  // namespace game
