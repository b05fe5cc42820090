/*
 * Resolves UI layout: anchors, pivot and size give a rectangle inside the parent's, and transforms
 * gather into a scale and offset that map it to the screen. placementOf climbs from an object to
 * the nearest canvas or the root, then placeChild applies each level on the way back down. Nothing
 * is cached, so each query repeats the climb and sees the current fields.
 */
#include "engine/ui/rect_transform.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/canvas.hpp"

namespace engine {

// The size is the anchor box plus sizeDelta, and the pivot ties the two together. With an 800-wide
// parent, anchors 0 and 1, sizeDelta -20, pivot 0.5 and no offset, the width is 780, the pivot
// lands at 400 and the left edge at 10.
Rect RectTransform::rectIn(Rect parent) const {
    Vec2 boxMin{parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height};
    Vec2 boxMax{parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height};
    Vec2 box = boxMax - boxMin;
    Vec2 size = box + sizeDelta;
    Vec2 pivotPoint{boxMin.x + box.x * pivot.x + anchoredPosition.x, boxMin.y + box.y * pivot.y + anchoredPosition.y};
    return {pivotPoint.x - size.x * pivot.x, pivotPoint.y - size.y * pivot.y, size.x, size.y};
}

UiPlacement placeChild(const GameObject& object, const UiPlacement& parent) {
    const auto* layout = static_cast<const RectTransform*>(object.componentWithRole(Component::kRoleRectTransform));
    Rect rect = layout ? layout->rectIn(parent.rect) : parent.rect;
    Vec2 pivot = layout ? layout->pivot : Vec2{0.5f, 0.5f};
    const Transform& transform = object.transform();
    Vec3 position = transform.localPosition();
    Vec3 scale = transform.localScale();
    Vec2 pivotPoint{rect.x + rect.width * pivot.x, rect.y + rect.height * pivot.y};
    // Scale about the pivot, then move: q = p * s + (pivot - pivot * s + position).
    Vec2 shift{pivotPoint.x - pivotPoint.x * scale.x + position.x, pivotPoint.y - pivotPoint.y * scale.y + position.y};
    // The rectangle stays unscaled, while scale and offset carry the mapping to the screen. For a
    // pivot at 100 and scale 2 the shift is -100, so the pivot still maps to 100 before the
    // parent's mapping applies.
    return {rect,
            {parent.scale.x * scale.x, parent.scale.y * scale.y},
            {shift.x * parent.scale.x + parent.offset.x, shift.y * parent.scale.y + parent.offset.y}};
}

// A canvas ends the climb with its own root placement, so its ancestors have no effect. Without a
// canvas, the topmost object is laid out in the full screen at scale 1.
UiPlacement placementOf(const GameObject& object) {
    if (const Canvas* canvas = object.getComponent<Canvas>()) return canvas->rootPlacement();
    const GameObject* parent = object.parent();
    if (!parent) {
        Vec2 screen = uiScreenSize(object.engine());
        return placeChild(object, {{0.0f, 0.0f, screen.x, screen.y}, {1.0f, 1.0f}, {0.0f, 0.0f}});
    }
    return placeChild(object, placementOf(*parent));
}

Vec2 RectTransform::size() const {
    Rect rect = placementOf(gameObject()).rect;
    return {rect.width, rect.height};
}

UiPlacement RectTransform::placement() const {
    return placementOf(gameObject());
}

Rect RectTransform::screenRect() const {
    return placement().screenRect();
}

Vec2 RectTransform::screenPoint(Vec2 normalized) const {
    UiPlacement where = placement();
    return where.toScreen({where.rect.x + where.rect.width * normalized.x, where.rect.y + where.rect.height * normalized.y});
}

Vec3 RectTransform::worldPosition() const {
    Vec2 screen = screenPoint(pivot);
    const Camera* camera = Camera::mainOf(engine());
    if (!camera) {
        // The flag limits the warning to once per component, since a missing camera would
        // otherwise log on every call.
        if (!m_warnedNoCamera) {
            log::warn("UI: no camera to place '{}' in the world; using its screen position", gameObject().name());
            m_warnedNoCamera = true;
        }
        return {screen.x, screen.y, 0.0f};
    }
    Vec3 world = camera->screenToWorld({screen.x, screen.y, 0.0f});
    return {world.x, world.y, 0.0f};
}

// Equal anchors make the anchor box empty, so sizeDelta becomes the full size and position is the
// distance from the chosen parent point.
void RectTransform::pin(Vec2 point, Vec2 position, Vec2 newSize) {
    anchorMin = anchorMax = pivot = point;
    anchoredPosition = position;
    sizeDelta = newSize;
}

// Uses the current pivot, so set the pivot first; changing it later moves the edges. With left 10,
// right 30 and pivot 0.5 the position is -10 and sizeDelta -40: in an 800-wide parent the
// rectangle runs from 10 to 770.
void RectTransform::stretch(float left, float bottom, float right, float top) {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    // The rectangle starts `left` in from the box: min = box min + position + insets * pivot.
    anchoredPosition = {left * (1.0f - pivot.x) - right * pivot.x, bottom * (1.0f - pivot.y) - top * pivot.y};
    sizeDelta = {-(left + right), -(bottom + top)};
}

}  // namespace engine
