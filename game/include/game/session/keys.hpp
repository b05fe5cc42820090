#pragma once
// Store keys of the saved progress shared by the level session and the meta game. These
// names are the saved data's format: never rename them.
#include <string_view>

namespace game::keys {

inline constexpr std::string_view kCurrentLevel = "CurrentLevel";
inline constexpr std::string_view kCurrentLevelId = "CurrentLevelID";
inline constexpr std::string_view kCurrentScene = "CurrentScene";
inline constexpr std::string_view kGold = "Gold";
inline constexpr std::string_view kCollectGold = "collectGold";
inline constexpr std::string_view kPetFire = "PetF";
inline constexpr std::string_view kPetIce = "PetI";
inline constexpr std::string_view kHasPetFire = "HasPetF";
inline constexpr std::string_view kHasPetIce = "HasPetI";
inline constexpr std::string_view kLevelUnlock = "LevelUnlock";
// A level's best stars are stored under the level's scene name (for example "Forest3").

}  // namespace game::keys
