#pragma once
// The layout of a UI object inside its parent's rectangle, next to the object's Transform.
// The anchors are points of the parent rectangle (0..1 on each axis); equal anchors pin the
// object to a point, spread anchors stretch it with the parent. `sizeDelta` is what the
// object adds to the distance between its anchors, and `anchoredPosition` moves its pivot
// from the anchor point that corresponds to the pivot:
//
//     anchor box   = parent.min + anchorMin * parent.size ... parent.min + anchorMax * parent.size
//     size         = anchor box size + sizeDelta
//     pivot point  = anchor box min + anchor box size * pivot + anchoredPosition
//
// All in canvas units (the canvas reference resolution). The Transform still counts: its
// local position moves the object and its local scale scales it (and its children) about the
// pivot, so clips that animate a transform animate UI too; rotation is ignored. An object
// under a canvas without a RectTransform fills its parent.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/ui/ui_placement.hpp"

namespace engine {

class RectTransform : public Component {
public:
    RectTransform() { addRole(kRoleRectTransform); }

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f, 0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};

    /// The object's rectangle inside `parentRect`, both in the same frame (Transform offsets
    /// and scale not applied).
    Rect rectIn(Rect parentRect) const;
    /// The size in canvas units, as laid out now.
    Vec2 size() const;
    /// The rectangle in screen pixels (origin bottom left, y up), through the parent chain up
    /// to the canvas, as laid out now.
    Rect screenRect() const;
    /// A point of the rectangle (0..1 on each axis) in screen pixels.
    Vec2 screenPoint(Vec2 normalized) const;
    /// The pivot in world units through the main camera, at z = 0 (pickups fly there). Without
    /// a camera, the screen point with a warning.
    Vec3 worldPosition() const;
    /// Where this object sits now; see UiPlacement.
    UiPlacement placement() const;

    /// Puts both anchors and the pivot at `point` with the given size and position.
    void pin(Vec2 point, Vec2 position, Vec2 size);
    /// Stretches over the parent with insets (left, bottom, right, top) in canvas units.
    void stretch(float left = 0.0f, float bottom = 0.0f, float right = 0.0f, float top = 0.0f);

private:
    mutable bool m_warnedNoCamera = false;
};

/// Where `object` sits: through its ancestors up to the nearest canvas (which covers the
/// screen), or the screen at scale 1 when there is no canvas above it.
UiPlacement placementOf(const GameObject& object);
/// The placement of `object` inside a parent placement: its RectTransform (or the whole parent
/// rectangle) and its Transform's local position and scale.
UiPlacement placeChild(const GameObject& object, const UiPlacement& parent);

}  // namespace engine
