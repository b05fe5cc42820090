#pragma once
// The player's marker on the world map: it sits on the map's active button, sways a little,
// and turns over in the upper half of the screen (so it hangs below the button there) while
// the picture inside stays upright. The avatar's rectangle (`Group`) must sit in a rectangle
// that covers the canvas, anchored at its centre.
//
// Two twins differ only in how they read the button's place: RotateAvatar from its screen
// point, RotateAvatarCamera from its world position through the main camera.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

#include <optional>

namespace engine {
class Canvas;
class ComponentRegistry;
class GameObject;
class RectTransform;
}  // namespace engine

namespace packages {
class LevelButton;
}

namespace game {

class MapAvatar : public engine::Component {
public:
    // Scene settings.
    engine::Ref<engine::GameObject> playerImage;
    /// A child rectangle kept upright.
    engine::Ref<engine::RectTransform> maskRect;
    bool rotate = true;
    bool flip = true;
    /// The avatar's own rectangle; the object's own when not set.
    engine::Ref<engine::RectTransform> Group;  // NOLINT: the scene files' field name
    /// Taken from the map every frame.
    engine::Ref<packages::LevelButton> activeButton;
    /// The map's canvas when not set.
    engine::Ref<engine::Canvas> mainCanvas;

    /// Degrees; moves towards 180 in the top half, 0 below.
    float groupAngleZ = 0.0f;
    bool topHalf = false;

    void update() override;

protected:
    /// The viewport point (0..1, y up) of the button's position, or nullopt when it has none.
    virtual std::optional<engine::Vec2> viewportPoint(const engine::RectTransform& button) const = 0;
};

class RotateAvatar : public MapAvatar {
protected:
    std::optional<engine::Vec2> viewportPoint(const engine::RectTransform& button) const override;
};

class RotateAvatarCamera : public MapAvatar {
protected:
    std::optional<engine::Vec2> viewportPoint(const engine::RectTransform& button) const override;
};

void registerMapAvatars(engine::ComponentRegistry& registry);

}  // namespace game
