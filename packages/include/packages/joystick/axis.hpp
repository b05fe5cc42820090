#pragma once
// The virtual joystick's axes and the names game code and input scripts use for them.
#include <optional>
#include <string_view>

namespace packages {

enum class Axis { Horizontal, Vertical, Jump, Count };
inline constexpr int kAxisCount = static_cast<int>(Axis::Count);

/// Left/right in -1 ... 1 (right positive).
inline constexpr std::string_view kHorizontal = "Horizontal";
/// Down/up in -1 ... 1 (up positive).
inline constexpr std::string_view kVertical = "Vertical";
/// 0 or 1.
inline constexpr std::string_view kJump = "Jump";

std::string_view axisName(Axis axis);
/// The axis with exactly this name, or nullopt.
std::optional<Axis> axisFromName(std::string_view name);
/// True when `value` is a value the axis can take: -1 ... 1, or exactly 0 or 1 for Jump.
bool axisAccepts(Axis axis, float value);

}  // namespace packages
