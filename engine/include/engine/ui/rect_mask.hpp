#pragma once
// Clips the drawing of the object's descendants to its rectangle, and stops pointers
// outside it from reaching them (the viewport of a scroll view).
#include "engine/core/component.hpp"

namespace engine {

class RectMask : public Component {
public:
    RectMask() { addRole(kRoleRectMask); }
};

}  // namespace engine
