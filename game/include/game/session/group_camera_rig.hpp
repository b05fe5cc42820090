#pragma once
// A camera rig that keeps a group of targets in view (both characters, say) without the
// follower: every physics step the rig eases vertically to the targets' average height (its
// own x stays) and the child camera's size eases to the smallest that shows every active
// target plus a margin. Inactive targets are left out; with none the rig heads for y = 0 and
// the minimum size.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

#include <vector>

namespace engine {
class Camera;
}

namespace game {

class GroupCameraRig final : public engine::Component {
public:
    /// Smoothing time of position and size, seconds.
    float m_DampTime = 0.2f;
    /// World units added around the fitted size.
    float m_ScreenEdgeBuffer = 4.0f;
    /// The smallest orthographic size.
    float m_MinSize = 6.5f;
    std::vector<engine::Ref<engine::GameObject>> m_Targets;
    /// The child camera; found at creation when unset.
    engine::Ref<engine::Camera> m_Camera;

    void awake() override;
    void fixedUpdate() override;

    /// Jumps to the fitted position and size at once (a level start).
    void setStartPositionAndSize();

    engine::Vec3 desiredPosition() const { return m_desiredPosition; }
    /// The size that shows every active target from the desired position.
    float requiredSize() const;

private:
    void findAveragePosition();

    engine::Vec3 m_desiredPosition{};
    engine::Vec3 m_moveVelocity{};
    float m_zoomSpeed = 0.0f;
};

void registerGroupCameraRig(engine::ComponentRegistry& registry);

}  // namespace game
