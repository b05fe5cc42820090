#pragma once
// Level numbers and the names of their scenes: 1–30 "Forest1".."Forest30", 31–50
// "Frozen1".."Frozen20", 51–70 "Desert1".."Desert20". Anything else is no level.
#include <optional>
#include <string>
#include <string_view>

namespace game {

inline constexpr int kLevelCount = 70;
inline constexpr std::string_view kHomeScene = "Home";

/// The scene of a level; "Home" for a number outside 1..70.
std::string sceneNameForLevel(int level);
/// The level of a scene name, or nullopt when the name is no level's.
std::optional<int> levelForSceneName(std::string_view scene);

}  // namespace game
