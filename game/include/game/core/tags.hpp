#pragma once
// Object tags the game's rules test. These are level data: never rename them.
#include <string_view>

namespace game::tags {

inline constexpr std::string_view kFireCharacter = "Player";
inline constexpr std::string_view kIceCharacter = "PlayerIce";
inline constexpr std::string_view kWater = "watter";   // kills the fire character
inline constexpr std::string_view kFire = "Fire";      // kills the ice character
inline constexpr std::string_view kBlack = "black";    // kills both
inline constexpr std::string_view kSnow = "snow";
inline constexpr std::string_view kFrozen = "freeze";  // frozen water
inline constexpr std::string_view kIceWater = "water"; // the ice character's own water
inline constexpr std::string_view kBox = "box";
inline constexpr std::string_view kFinish = "Finish";
inline constexpr std::string_view kGift = "Gif";
inline constexpr std::string_view kFireKey = "KeyFire";
inline constexpr std::string_view kIceKey = "KeyIce";

}  // namespace game::tags
