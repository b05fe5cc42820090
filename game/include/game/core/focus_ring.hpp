#pragma once
// Keyboard and gamepad focus made visible: the image (a rim) on a child of a button, drawn
// only while that button holds the focus that keys or a gamepad moved there.
#include "engine/core/component.hpp"

namespace game {

class FocusRing : public engine::Component {
public:
    void lateUpdate() override;
    void onEnable() override;
};

void registerFocusRing(engine::ComponentRegistry& registry);

}  // namespace game
