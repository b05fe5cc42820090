#pragma once
// The services the world map and the ready panel reach outside their own screens: starting a
// level's scene (and whether a scene change is already under way) and short messages to the
// player. Each is one function here, so pointing the menus at another service is a one-line
// change.
#include <string>

namespace game::menu {

/// True while a scene change requested from the menus has not happened yet.
bool sceneChangeUnderWay();
/// Leaves for `scene` with no page to open there. False (with a warning) when the scene is
/// not in this build or a change is already under way.
bool loadLevelScene(const std::string& scene);
/// A short message to the player.
void toast(const std::string& message);

}  // namespace game::menu
