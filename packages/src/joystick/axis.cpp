/*
 * Maps axes to their names and back, and checks which values an axis may carry. The reverse lookup
 * compares against axisName, so the pairing is kept in one place.
 */
#include "packages/joystick/axis.hpp"

#include <cmath>

namespace packages {

std::string_view axisName(Axis axis) {
    switch (axis) {
    case Axis::Horizontal: return kHorizontal;
    case Axis::Vertical: return kVertical;
    case Axis::Jump: return kJump;
    case Axis::Count: break;
    }
    return "?";
}

std::optional<Axis> axisFromName(std::string_view name) {
    for (int i = 0; i < kAxisCount; ++i) {
        if (axisName(static_cast<Axis>(i)) == name) return static_cast<Axis>(i);
    }
    return std::nullopt;
}

bool axisAccepts(Axis axis, float value) {
    // NaN and infinities are rejected first; then 0.5 passes for Horizontal but not for Jump.
    if (!std::isfinite(value)) return false;
    if (axis == Axis::Jump) return value == 0.0f || value == 1.0f;
    return value >= -1.0f && value <= 1.0f;
}

}  // namespace packages
