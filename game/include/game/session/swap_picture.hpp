#pragma once
// The picture on the swap button: shows which character is under control, and marks each
// change of control with a sparkle at the newly controlled character (also on the first
// frame of a level, for the one that starts under control).
//
// Every reference is optional: a missing picture or icon is simply not shown, and a
// character missing from the scene gets no sparkle (reported once when the level starts).
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class UiImage;
}

namespace game {

class SwapPicture final : public engine::Component {
public:
    /// The button's own picture (found on this object before the first frame).
    engine::Ref<engine::UiImage> myImage;
    /// Pictures shown while the fire or the ice character is controlled.
    engine::Ref<engine::UiImage> ima1;
    engine::Ref<engine::UiImage> ima2;
    /// The sparkle template; none means no sparkles.
    engine::Ref<engine::GameObject> EffectStar;
    /// The characters, found by their tags before the first frame.
    engine::Ref<engine::GameObject> Pfire;
    engine::Ref<engine::GameObject> Pwater;
    /// A sparkle is due for the fire or the ice character.
    bool fire = true;
    bool water = true;
    engine::Ref<engine::GameObject> iconFire;
    engine::Ref<engine::GameObject> iconWater;

    void start() override;
    void update() override;

private:
    void show(bool fireControlled);
    void sparkleAt(const engine::GameObject* character);
};

}  // namespace game
