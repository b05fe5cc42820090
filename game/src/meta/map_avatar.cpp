/*
 * Keeps the player's avatar on the map's active button, turning it upside down in the upper half
 * of the canvas if `flip` is set and swaying it if `rotate` is set. Each update takes the button
 * from MapController, asks viewportPoint() where it is and converts the answer to canvas units.
 * The two subclasses differ only in that step: one measures against the screen, the other through
 * the main camera. If something needed is absent, the avatar stays where it was.
 */
#include "game/meta/map_avatar.hpp"

#include "game/meta/map_controller.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/mathf.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "packages/mapmaker/level_button.hpp"

#include <cmath>

namespace game {

void MapAvatar::update() {
    MapController* map = MapController::instance();
    if (!map) return;
    // Read afresh on each update, because the map can make another button active; the canvas and
    // the group are looked up only while unset.
    activeButton = map->activeButton;
    if (!mainCanvas) mainCanvas = map->parentCanvas;
    packages::LevelButton* button = activeButton.get();
    engine::Canvas* canvas = mainCanvas.get();
    if (!button || !canvas) return;
    if (!Group) Group = getComponent<engine::RectTransform>();
    engine::RectTransform* group = Group.get();
    auto* buttonRect = button->getComponent<engine::RectTransform>();
    if (!group || !buttonRect) return;
    std::optional<engine::Vec2> viewport = viewportPoint(*buttonRect);
    if (!viewport) return;

    engine::Rect canvasRect = canvas->rootPlacement().rect;
    const float width = canvasRect.width;
    const float height = canvasRect.height;
    // Turns a viewport share, 0 to 1, into an offset from the canvas centre: on a canvas 1000
    // wide, 0.75 gives 750 - 500 = 250. This places the avatar correctly if the group is anchored
    // at the centre.
    group->anchoredPosition = {viewport->x * width - width * 0.5f, viewport->y * height - height * 0.5f};

    topHalf = flip && group->anchoredPosition.y > 0.0f;
    const float dt = engine().time().deltaTime();
    // Moves a share of the remaining angle per frame, so the turn slows as it nears its end: at a
    // dt of 0.02 it covers 4% of what is left.
    groupAngleZ = engine::mathf::lerpAngle(groupAngleZ, topHalf ? 180.0f : 0.0f, 2.0f * dt);
    if (engine::RectTransform* mask = maskRect.get()) mask->transform().setLocalRotation(-group->transform().rotation());
    // Swings 5 degrees to either side, once in about 3.1 seconds.
    const float sway = 5.0f * std::sin(2.0f * static_cast<float>(engine().time().time()));
    // Without `rotate` the group jumps straight to 0 or 180 degrees, with neither easing nor sway.
    group->transform().setLocalRotation(rotate ? groupAngleZ + sway : (topHalf ? 180.0f : 0.0f));
}

std::optional<engine::Vec2> RotateAvatar::viewportPoint(const engine::RectTransform& button) const {
    engine::Vec2 screen = engine::uiScreenSize(engine());
    // A screen without size would mean dividing by zero; returning nothing makes update() leave
    // the avatar alone.
    if (screen.x <= 0.0f || screen.y <= 0.0f) return std::nullopt;
    engine::Vec2 point = button.screenPoint(button.pivot);
    return engine::Vec2{point.x / screen.x, point.y / screen.y};
}

std::optional<engine::Vec2> RotateAvatarCamera::viewportPoint(const engine::RectTransform& button) const {
    const engine::Camera* camera = engine::Camera::mainOf(engine());
    if (!camera) return std::nullopt;
    engine::Vec3 viewport = camera->worldToViewport(button.worldPosition());
    return engine::Vec2{viewport.x, viewport.y};
}

namespace {
// The fields belong to MapAvatar, so both subclasses register the same list under their own names.
template <typename Avatar>
void registerAvatar(engine::ComponentRegistry& registry, const char* name) {
    registry.add<Avatar>(name)
        .field("playerImage", &MapAvatar::playerImage)
        .field("maskRect", &MapAvatar::maskRect)
        .field("rotate", &MapAvatar::rotate)
        .field("flip", &MapAvatar::flip)
        .field("Group", &MapAvatar::Group)
        .field("mainCanvas", &MapAvatar::mainCanvas)
        .field("groupAngleZ", &MapAvatar::groupAngleZ);
}
}  // namespace

void registerMapAvatars(engine::ComponentRegistry& registry) {
    registerAvatar<RotateAvatar>(registry, "RotateAvatar");
    registerAvatar<RotateAvatarCamera>(registry, "RotateAvatarCamera");
}

}  // namespace game
