#pragma once
// Object tags the contraptions and light rays test. These are level data: never rename them.
#include <string_view>

namespace game::tags {

inline constexpr std::string_view kMirror = "guong";       // reflects light rays
inline constexpr std::string_view kLightSensor = "pos";    // lit by rays; also a chain head's rest
inline constexpr std::string_view kStone = "Stone";        // a rising elevator may lift it
inline constexpr std::string_view kChain = "xich";         // a two-segment beam on it drives its third gate

}  // namespace game::tags
