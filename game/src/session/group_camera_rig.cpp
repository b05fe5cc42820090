/*
 * Moves a camera rig so that its active targets stay in view, and zooms the camera below it to fit
 * them. Each fixedUpdate() first works out the target centre in findAveragePosition(), then eases
 * the rig towards it, and then eases the orthographic size towards requiredSize(), which measures
 * from that same centre. m_moveVelocity and m_zoomSpeed carry the two easings from one step to the
 * next. setStartPositionAndSize() reaches the same goal in one jump.
 */
#include "game/session/group_camera_rig.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"

#include <algorithm>
#include <cmath>

namespace game {

void GroupCameraRig::awake() {
    if (!m_Camera) m_Camera = gameObject().getComponentInChildren<engine::Camera>(true);
    if (!m_Camera) engine::log::warn("cameraControll on '{}': no camera below the rig", gameObject().name());
}

// Averages height and depth only; x stays at the rig's own value. Targets at y 2 and y 6 give y 4.
// With no active target, y and z become 0, which also avoids dividing by zero.
void GroupCameraRig::findAveragePosition() {
    engine::Vec3 sum{};
    int count = 0;
    for (const engine::Ref<engine::GameObject>& target : m_Targets) {
        if (!target || !target->activeInHierarchy()) continue;
        sum += target->transform().position();
        ++count;
    }
    const engine::Vec3 own = transform().position();
    m_desiredPosition = count > 0 ? engine::Vec3{own.x, sum.y / count, sum.z / count} : engine::Vec3{own.x, 0.0f, 0.0f};
}

// Offsets are taken in the rig's local space from the desired centre, not from where the rig is
// now, so the zoom already suits the place it is heading for. At aspect 1.6, a target 3 up and 8
// sideways needs max(3, 8 / 1.6) = 5, before the edge buffer.
float GroupCameraRig::requiredSize() const {
    // Stands in for a missing camera or a zero aspect, since the aspect is a divisor below.
    const float aspect = m_Camera && m_Camera->aspect() > 0.0f ? m_Camera->aspect() : 1.0f;
    const engine::Vec2 centre = transform().inverseTransformPoint(m_desiredPosition.xy());
    float size = 0.0f;
    for (const engine::Ref<engine::GameObject>& target : m_Targets) {
        if (!target || !target->activeInHierarchy()) continue;
        const engine::Vec2 offset = transform().inverseTransformPoint(target->transform().position().xy()) - centre;
        // The size is half the view's height: a height offset needs that much, a sideways
        // one that much over the aspect.
        size = std::max({size, std::fabs(offset.y), std::fabs(offset.x) / aspect});
    }
    return std::max(size + m_ScreenEdgeBuffer, m_MinSize);
}

void GroupCameraRig::fixedUpdate() {
    const float dt = engine().time().deltaTime();
    findAveragePosition();
    transform().setPosition(engine::mathf::smoothDamp(transform().position(), m_desiredPosition, m_moveVelocity, m_DampTime, dt));
    if (m_Camera) {
        m_Camera->orthographicSize =
            engine::mathf::smoothDamp(m_Camera->orthographicSize, requiredSize(), m_zoomSpeed, m_DampTime, dt);
    }
}

void GroupCameraRig::setStartPositionAndSize() {
    findAveragePosition();
    transform().setPosition(m_desiredPosition);
    // Left-over velocities would make the next fixedUpdate() drift away from the position and size
    // just set.
    m_moveVelocity = {};
    m_zoomSpeed = 0.0f;
    if (m_Camera) m_Camera->orthographicSize = requiredSize();
}

void registerGroupCameraRig(engine::ComponentRegistry& registry) {
    registry.add<GroupCameraRig>("cameraControll")
        .field("m_DampTime", &GroupCameraRig::m_DampTime)
        .field("m_ScreenEdgeBuffer", &GroupCameraRig::m_ScreenEdgeBuffer)
        .field("m_MinSize", &GroupCameraRig::m_MinSize)
        .field("m_Targets", &GroupCameraRig::m_Targets)
        .field("m_Camera", &GroupCameraRig::m_Camera)
        .operation("SetStartPositionAndSize", &GroupCameraRig::setStartPositionAndSize);
}

}  // namespace game
