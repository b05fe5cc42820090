#pragma once
// The zoom button of a level: one press widens the view to the level's whole width, centred
// on the level; the next press brings the view back to its start size following the
// controlled character again. Size changes are eased over `duration` seconds of game time
// (they stand still while the game is paused); the follower keeps easing its position, so
// nothing jumps, not even when control swaps while zoomed out.
//
// Zooming out points the follower's first target entry at the level centre. Zooming back in
// restores only that entry, and only while it still points at the centre: a swap in between
// replaces the follower's list with the newly controlled character, which must stay as it is
// rather than be overwritten with the character that was followed before.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace engine {
class Camera;
}

namespace packages {
class CameraFollower;
class NumericBoundaries;
}  // namespace packages

namespace game {

class CameraZoom final : public engine::Component {
public:
    /// The orthographic size that shows the whole level (its width, and its height when it is
    /// taller than that); worked out again at each zoom-out from the current boundaries and
    /// screen.
    float amountOfChangeCameraSize = 4.0f;
    /// Seconds of one size change.
    float duration = 1.0f;
    /// The next press zooms out.
    bool isIncrease = true;
    /// The size to come back to: the camera's size when the level starts.
    float primitiveCameraSize = 0.0f;
    /// Position smoothing of the follower while zoomed out (seconds, > 0 so the move to the
    /// centre eases with the size).
    float overviewSmoothness = 0.25f;
    /// The follower whose first entry is switched; the main camera's when unset.
    engine::Ref<packages::CameraFollower> follower;
    /// A picture that fills the view at the start size (a sky on the camera); it is scaled
    /// with the size so it still fills the view zoomed out.
    engine::Ref<engine::GameObject> backdrop;

    void awake() override;
    void update() override;

    /// The zoom button.
    void onButtonCameraSizeClick();

    /// The size being eased towards.
    float targetSize() const { return m_targetSize; }
    bool changing() const { return m_changing; }
    /// The level centre the overview looks at (an object made at creation).
    engine::GameObject* centre() const { return m_centre.get(); }

private:
    engine::Camera* camera() const;
    packages::NumericBoundaries* boundaries() const;
    void frameLevel();

    engine::Ref<engine::GameObject> m_centre;
    engine::Ref<engine::GameObject> m_followedBefore;  // what the entry pointed at before zooming out
    engine::Vec2 m_followSmoothness{0.15f, 0.15f};     // the follower's own, restored on zooming in
    engine::Vec3 m_backdropScale{1.0f, 1.0f, 1.0f};
    float m_startSize = 0.0f;
    float m_targetSize = 0.0f;
    float m_elapsed = 0.0f;
    bool m_changing = false;
};

void registerCameraZoom(engine::ComponentRegistry& registry);

}  // namespace game
