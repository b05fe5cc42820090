/*
 * Moves a camera after weighted targets, keeps its view inside optional limits and covers the
 * screen with a colour when a scene is entered or left. CameraFollower asks targetPoint for the
 * aim, smooths towards it per axis and passes the result through the NumericBoundaries on the same
 * object, if there is one. CameraTransitions works apart from that: enter and exit set a state,
 * update turns elapsed time into a coverage from 0 to 1, and the overlay callback reads that
 * coverage when it paints. Exit callbacks wait in m_ended until the screen is fully covered or the
 * component is destroyed.
 */
#include "packages/camera2d/camera_follower.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_system.hpp"

#include <algorithm>

namespace engine {
// Scene files write a target as {"target": id, "influenceHorizontal": 1, "influenceVertical": 1}.
template <>
struct FieldCodec<packages::CameraTarget> {
    // A value without "target" is refused. The influences are optional, and one left out keeps
    // what `out` already holds.
    static bool read(const nlohmann::json& value, packages::CameraTarget& out, FieldContext& context, std::string& error) {
        if (!value.is_object() || !value.contains("target")) {
            error = "expected {\"target\": id, ...}";
            return false;
        }
        if (!FieldCodec<Ref<GameObject>>::read(value["target"], out.target, context, error)) return false;
        for (auto [key, slot] : {std::pair{"influenceHorizontal", &out.influenceHorizontal},
                                 std::pair{"influenceVertical", &out.influenceVertical}}) {
            if (value.contains(key) && !FieldCodec<float>::read(value[key], *slot, context, error)) return false;
        }
        return true;
    }
    // Of the three members, the reference alone names another object; the influences are plain
    // numbers and need no remapping.
    static void remap(packages::CameraTarget& target, const ReferenceRemapper& remapper) {
        FieldCodec<Ref<GameObject>>::remap(target.target, remapper);
    }
};
}  // namespace engine

namespace packages {

namespace {

// Half of the visible area: an orthographic size of 5 at an aspect of 1.6 gives {8, 5}. Without a
// camera it is zero, and the boundaries then limit the bare centre point.
engine::Vec2 halfExtentOf(const engine::Camera* camera) {
    if (!camera) return {};
    return {camera->orthographicSize * camera->aspect(), camera->orthographicSize};
}

}  // namespace

// Null when no engine is running, there is no main camera, or that camera has no follower, so
// callers must check.
CameraFollower* CameraFollower::main() {
    engine::Engine* engine = engine::Engine::tryCurrent();
    if (!engine) return nullptr;
    engine::Camera* camera = engine::Camera::mainOf(*engine);
    return camera ? camera->getComponent<CameraFollower>() : nullptr;
}

// Weighted mean of the active targets, worked out per axis: x positions 0 and 10 with horizontal
// influences 1 and 3 give 30 / 4 = 7.5. Returns false and leaves `point` untouched when neither
// axis has a positive total.
bool CameraFollower::targetPoint(engine::Vec2& point) const {
    engine::Vec2 sum;
    engine::Vec2 weight;
    for (const CameraTarget& entry : targets) {
        engine::GameObject* target = entry.target.get();
        // A skipped target adds to neither sum, so the remaining ones share the whole weight.
        if (!target || !target->activeInHierarchy()) continue;
        engine::Vec3 at = target->transform().position();
        sum.x += at.x * entry.influenceHorizontal;
        sum.y += at.y * entry.influenceVertical;
        weight.x += entry.influenceHorizontal;
        weight.y += entry.influenceVertical;
    }
    if (weight.x <= 0.0f && weight.y <= 0.0f) return false;
    engine::Vec3 current = transform().position();
    point = {weight.x > 0.0f ? sum.x / weight.x : current.x, weight.y > 0.0f ? sum.y / weight.y : current.y};
    point += offset;
    return true;
}

void CameraFollower::start() {
    centreOnTargets();
}

// Jumps to the aim without smoothing. With no usable target the current position is kept, but the
// boundaries still apply.
void CameraFollower::centreOnTargets() {
    engine::Vec2 point;
    engine::Vec3 current = transform().position();
    engine::Vec2 next = targetPoint(point) ? point : current.xy();
    if (auto* boundaries = getComponent<NumericBoundaries>()) {
        next = boundaries->clamp(next, halfExtentOf(getComponent<engine::Camera>()));
    }
    transform().setPosition({next.x, next.y, current.z});
    // Speed left over from earlier smoothing would otherwise carry the camera off the point it was
    // just placed on.
    m_velocity = {};
}

// One follow step per frame. smoothDamp keeps its speed in m_velocity between calls, one component
// per axis, which lets the axes use different smoothing times.
void CameraFollower::lateUpdate() {
    engine::Vec2 point;
    engine::Vec3 current = transform().position();
    engine::Vec2 next = current.xy();
    if (targetPoint(point)) {
        float dt = engine().time().deltaTime();
        // Per axis: 0 jumps, otherwise a critically damped approach over about that long.
        next.x = horizontalFollowSmoothness <= 0.0f
                     ? point.x
                     : engine::mathf::smoothDamp(current.x, point.x, m_velocity.x, horizontalFollowSmoothness, dt);
        next.y = verticalFollowSmoothness <= 0.0f
                     ? point.y
                     : engine::mathf::smoothDamp(current.y, point.y, m_velocity.y, verticalFollowSmoothness, dt);
    }
    // Clamping comes after smoothing, so a smoothed step cannot end outside the limits.
    if (auto* boundaries = getComponent<NumericBoundaries>()) {
        next = boundaries->clamp(next, halfExtentOf(getComponent<engine::Camera>()));
    }
    if (!engine::samePosition(next, current.xy())) transform().setPosition({next.x, next.y, current.z});
}

// Keeps the edges of the view, not just its centre, inside the enabled limits: between -10 and 10
// with a half extent of 5, a value of 8 becomes 5.
engine::Vec2 NumericBoundaries::clamp(engine::Vec2 position, engine::Vec2 halfExtent) const {
    auto clampAxis = [](float value, float half, bool useLow, float low, bool useHigh, float high) {
        // Both edges cannot fit when the view is wider than the span, so the middle is taken:
        // limits 0 and 6 with a half extent of 5 give 3.
        if (useLow && useHigh && high - low < 2.0f * half) return (low + high) * 0.5f;
        if (useLow) value = std::max(value, low + half);
        if (useHigh) value = std::min(value, high - half);
        return value;
    };
    return {clampAxis(position.x, halfExtent.x, useLeftBoundary, leftBoundary, useRightBoundary, rightBoundary),
            clampAxis(position.y, halfExtent.y, useBottomBoundary, bottomBoundary, useTopBoundary, topBoundary)};
}

// Prefers the transitions on the main camera, then any found in the engine. A disabled or inactive
// one is passed over, since an exit relies on update to reach its end.
void CameraTransitions::playExit(std::function<void()> ended) {
    engine::Engine* engine = engine::Engine::tryCurrent();
    if (!engine) return;
    engine::Camera* camera = engine::Camera::mainOf(*engine);
    CameraTransitions* transitions = camera ? camera->getComponent<CameraTransitions>() : nullptr;
    if (!transitions) transitions = engine->findObjectOfType<CameraTransitions>();
    if (transitions && transitions->isActiveAndEnabled()) {
        transitions->exit(std::move(ended));
        return;
    }
    // No transition: the end still comes once, and never inside the caller's own call.
    engine->post(std::move(ended));
}

void CameraTransitions::start() {
    if (enterOnStart) enter();
}

// Starts fully covered and lets update uncover the screen.
void CameraTransitions::enter() {
    if (m_exiting) return;  // an exit under way wins: the scene is leaving
    m_entering = true;
    m_elapsed = 0.0f;
    m_coverage = 1.0f;
    showOverlay();
}

// Callers that ask during a running exit join it: their callback is queued and the timing is not
// restarted.
void CameraTransitions::exit(std::function<void()> ended) {
    if (ended) m_ended.push_back(std::move(ended));
    if (m_exiting) return;
    m_exiting = true;
    m_entering = false;
    // With an exitDuration of 0.5 and an enter still covering 0.4, this starts at 0.2 seconds, so
    // the shade does not jump.
    m_elapsed = exitDuration * m_coverage;  // continue from how covered the screen is now
    showOverlay();
}

void CameraTransitions::update() {
    if (!m_entering && !m_exiting) return;
    // Transitions run in real time, clamped like every frame, so a pause does not hold them.
    m_elapsed += std::min(engine().time().unscaledDeltaTime(), engine().time().maximumDeltaTime());
    if (m_entering) {
        // With an enterDuration of 0.5 and 0.2 elapsed, the coverage is 1 - 0.4 = 0.6. A duration
        // of 0 uncovers at the first update and avoids the division.
        m_coverage = enterDuration > 0.0f ? 1.0f - std::clamp(m_elapsed / enterDuration, 0.0f, 1.0f) : 0.0f;
        if (m_coverage <= 0.0f) {
            m_entering = false;
            hideOverlay();
        }
        return;
    }
    m_coverage = exitDuration > 0.0f ? std::clamp(m_elapsed / exitDuration, 0.0f, 1.0f) : 1.0f;
    if (m_coverage >= 1.0f) {
        // The screen stays covered until the next scene takes over.
        std::vector<std::function<void()>> ended;
        // A callback may call exit again, which appends to m_ended; swapping first keeps that from
        // changing the list being walked.
        ended.swap(m_ended);
        for (auto& callback : ended) {
            try {
                callback();
            } catch (const std::exception& failure) {
                engine::log::error("CameraTransitions: exit callback threw: {}", failure.what());
            }
        }
        // A callback queued during the loop keeps the exit running, and the next update delivers
        // it.
        m_exiting = m_ended.empty() ? false : m_exiting;
    }
}

void CameraTransitions::onDisable() {
    hideOverlay();
}

void CameraTransitions::onDestroy() {
    // A scene torn down mid-exit still tells its callers the exit is over.
    std::vector<std::function<void()>> ended;
    ended.swap(m_ended);
    // Posted rather than called, so the callbacks do not run in the middle of the teardown.
    for (auto& callback : ended) engine().post(std::move(callback));
}

void CameraTransitions::showOverlay() {
    if (m_overlay != 0) return;
    auto* renderer = engine().system<engine::RenderSystem>();
    if (!renderer) return;
    // The renderer holds on to the painting callback, so it captures a Ref it can test instead of
    // a bare `this`.
    engine::Ref<CameraTransitions> self = this;
    m_overlay = renderer->addOverlay(
        [self](engine::Painter& painter) {
            if (!self || self->m_coverage <= 0.0f) return;
            engine::Color shade = self->color;
            shade.a *= self->m_coverage;
            engine::Vec2 size = painter.screenSize();
            painter.fillRect({0.0f, 0.0f, size.x, size.y}, shade);
        },
        1000);  // over the UI
}

// Resetting the id to 0, which stands for no overlay, lets showOverlay add a new one later.
void CameraTransitions::hideOverlay() {
    if (m_overlay == 0) return;
    if (auto* renderer = engine().system<engine::RenderSystem>()) renderer->removeOverlay(m_overlay);
    m_overlay = 0;
}

// The texts are the names scene files use, so renaming one breaks the scenes that contain it.
void registerCamera2dComponents(engine::ComponentRegistry& registry) {
    registry.add<CameraFollower>("CameraFollower")
        .field("targets", &CameraFollower::targets)
        .field("horizontalFollowSmoothness", &CameraFollower::horizontalFollowSmoothness)
        .field("verticalFollowSmoothness", &CameraFollower::verticalFollowSmoothness)
        .field("offset", &CameraFollower::offset);
    registry.add<NumericBoundaries>("NumericBoundaries")
        .field("useLeftBoundary", &NumericBoundaries::useLeftBoundary)
        .field("leftBoundary", &NumericBoundaries::leftBoundary)
        .field("useRightBoundary", &NumericBoundaries::useRightBoundary)
        .field("rightBoundary", &NumericBoundaries::rightBoundary)
        .field("useTopBoundary", &NumericBoundaries::useTopBoundary)
        .field("topBoundary", &NumericBoundaries::topBoundary)
        .field("useBottomBoundary", &NumericBoundaries::useBottomBoundary)
        .field("bottomBoundary", &NumericBoundaries::bottomBoundary);
    registry.add<CameraTransitions>("CameraTransitions")
        .field("enterDuration", &CameraTransitions::enterDuration)
        .field("exitDuration", &CameraTransitions::exitDuration)
        .field("color", &CameraTransitions::color)
        .field("enterOnStart", &CameraTransitions::enterOnStart);
}

}  // namespace packages
