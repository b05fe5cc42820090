#include "game/session/camera_zoom.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "packages/camera2d/camera_follower.hpp"

#include <algorithm>

namespace game {

engine::Camera* CameraZoom::camera() const {
    if (follower) return follower->getComponent<engine::Camera>();
    return engine::Camera::mainOf(engine());
}

packages::NumericBoundaries* CameraZoom::boundaries() const {
    engine::Camera* view = camera();
    return view ? view->getComponent<packages::NumericBoundaries>() : nullptr;
}

void CameraZoom::awake() {
    if (!follower) {
        engine::Camera* view = engine::Camera::mainOf(engine());
        if (view) follower = view->getComponent<packages::CameraFollower>();
    }
    if (engine::Camera* view = camera()) {
        primitiveCameraSize = view->orthographicSize;
    } else {
        engine::log::warn("CameraController: no main camera, the zoom button does nothing");
    }
    if (!boundaries()) engine::log::warn("CameraController: the camera has no level boundaries, the overview keeps the camera's place");
    if (follower) m_followSmoothness = {follower->horizontalFollowSmoothness, follower->verticalFollowSmoothness};
    m_targetSize = primitiveCameraSize;
    if (backdrop) m_backdropScale = backdrop->transform().localScale();
    m_centre = &engine().createObject("Level centre", &gameObject());
    frameLevel();
}

void CameraZoom::frameLevel() {
    // The boundaries are read at each use: a level moves them after the camera is created.
    engine::Camera* view = camera();
    packages::NumericBoundaries* edges = boundaries();
    if (!view || !edges || !m_centre) return;
    m_centre->transform().setPosition(
        {(edges->leftBoundary + edges->rightBoundary) * 0.5f, (edges->topBoundary + edges->bottomBoundary) * 0.5f, 0.0f});
    const float aspect = view->aspect();
    if (aspect > 0.0f && edges->rightBoundary > edges->leftBoundary) {
        // The whole width, and the whole height too where a level is taller than that shows.
        amountOfChangeCameraSize = std::max((edges->rightBoundary - edges->leftBoundary) / aspect * 0.5f,
                                            (edges->topBoundary - edges->bottomBoundary) * 0.5f);
    }
}

void CameraZoom::onButtonCameraSizeClick() {
    engine::Camera* view = camera();
    if (!view || !follower) {
        engine::log::warn("CameraController: zoom pressed without a camera follower");
        return;
    }
    float newSize = primitiveCameraSize;
    if (isIncrease) {
        frameLevel();
        m_followedBefore = {};
        if (!follower->targets.empty()) {
            m_followedBefore = follower->targets.front().target;
            follower->targets.front().target = m_centre;
        }
        newSize = amountOfChangeCameraSize;
        follower->horizontalFollowSmoothness = overviewSmoothness;
        follower->verticalFollowSmoothness = overviewSmoothness;
    } else {
        // Only the entry this button pointed at the centre goes back; one a swap has put in
        // since already follows the controlled character.
        for (packages::CameraTarget& entry : follower->targets) {
            if (entry.target.get() == m_centre.get()) entry.target = m_followedBefore;
        }
        m_followedBefore = {};
        follower->horizontalFollowSmoothness = m_followSmoothness.x;
        follower->verticalFollowSmoothness = m_followSmoothness.y;
    }
    isIncrease = !isIncrease;
    engine::log::info("CameraController: size to {}", newSize);
    m_startSize = view->orthographicSize;  // a press during a change starts from where it is
    m_targetSize = newSize;
    m_elapsed = 0.0f;
    m_changing = true;
}

void CameraZoom::update() {
    if (!m_changing) return;
    engine::Camera* view = camera();
    if (!view) {
        m_changing = false;
        return;
    }
    if (!isIncrease) frameLevel();  // zoomed out: the centre follows the boundaries
    // Eased out by the time since the press alone, so the change looks the same at any frame
    // rate, stands still while paused and lands exactly on the new size.
    m_elapsed += engine().time().deltaTime();
    const float t = duration > 0.0f ? engine::mathf::clamp01(m_elapsed / duration) : 1.0f;
    const float rest = 1.0f - t;
    view->orthographicSize = engine::mathf::lerp(m_startSize, m_targetSize, 1.0f - rest * rest * rest);
    if (t >= 1.0f) {
        view->orthographicSize = m_targetSize;
        m_changing = false;
    }
    if (backdrop && primitiveCameraSize > 0.0f) {
        const float scale = view->orthographicSize / primitiveCameraSize;
        backdrop->transform().setLocalScale({m_backdropScale.x * scale, m_backdropScale.y * scale, m_backdropScale.z});
    }
}

void registerCameraZoom(engine::ComponentRegistry& registry) {
    registry.add<CameraZoom>("CameraController")
        .field("amountOfChangeCameraSize", &CameraZoom::amountOfChangeCameraSize)
        .field("duration", &CameraZoom::duration)
        .field("isIncrease", &CameraZoom::isIncrease)
        .field("primitiveCameraSize", &CameraZoom::primitiveCameraSize)
        .field("overviewSmoothness", &CameraZoom::overviewSmoothness)
        .field("follower", &CameraZoom::follower)
        .field("backdrop", &CameraZoom::backdrop)
        .operation("OnButtonCameraSizeClick", &CameraZoom::onButtonCameraSizeClick);
}

}  // namespace game
