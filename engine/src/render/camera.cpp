/*
 * Converts points between world space, screen pixels and the 0..1 viewport for an orthographic
 * view, and keeps enabled cameras enrolled with the render system. The conversions share the
 * camera's transform and pixelsPerUnit, so screenToWorld undoes worldToScreen while pixelHeight is
 * positive. Screen y grows upwards from the bottom edge. m_enrolledWith records where the camera
 * is enrolled, which pairs each enrol with one withdraw.
 */
#include "engine/render/camera.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/render/render_system.hpp"

namespace engine {

// m_enrolledWith is left out on purpose: the system enrolled the other camera, not this copy.
Camera::Camera(const Camera& other)
    : Component(other), orthographicSize(other.orthographicSize), backgroundColor(other.backgroundColor),
      pixelWidth(other.pixelWidth), pixelHeight(other.pixelHeight) {}

// Covers a camera destroyed while still enrolled; after onDisable the pointer is null and nothing
// happens.
Camera::~Camera() {
    if (m_enrolledWith) m_enrolledWith->withdraw(*this);
}

float Camera::aspect() const {
    return pixelHeight > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight) : 1.0f;
}

float Camera::pixelsPerUnit() const {
    // A zero or negative size would fold the world onto a point or mirror it.
    float halfHeight = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
    // orthographicSize is half the view's height in world units: size 5 on 1080 pixels gives 1080
    // / 10 = 108.
    return static_cast<float>(pixelHeight) / (2.0f * halfHeight);
}

Vec3 Camera::worldToViewport(Vec3 world) const {
    Vec3 screen = worldToScreen(world);
    return {screen.x / static_cast<float>(pixelWidth), screen.y / static_cast<float>(pixelHeight), screen.z};
}

Vec3 Camera::viewportToWorld(Vec3 viewport) const {
    return screenToWorld(
        {viewport.x * static_cast<float>(pixelWidth), viewport.y * static_cast<float>(pixelHeight), viewport.z});
}

Vec3 Camera::worldToScreen(Vec3 world) const {
    const Transform& view = transform();
    Vec3 eye = view.position();
    // Turning the camera one way turns the view the other: at 90 degrees, a point one unit above
    // the eye lands at local (1, 0), right of centre.
    float radians = -view.rotation() * kDegToRad;
    float cosine = std::cos(radians);
    float sine = std::sin(radians);
    Vec2 relative = world.xy() - eye.xy();
    Vec2 local{cosine * relative.x - sine * relative.y, sine * relative.x + cosine * relative.y};
    float scale = pixelsPerUnit();
    return {local.x * scale + static_cast<float>(pixelWidth) * 0.5f,
            local.y * scale + static_cast<float>(pixelHeight) * 0.5f, world.z - eye.z};
}

Vec3 Camera::screenToWorld(Vec3 screen) const {
    const Transform& view = transform();
    Vec3 eye = view.position();
    float scale = pixelsPerUnit();
    // Undoes worldToScreen in reverse: centre, scale, rotate by the positive angle, then add the
    // eye.
    Vec2 local{(screen.x - static_cast<float>(pixelWidth) * 0.5f) / scale,
               (screen.y - static_cast<float>(pixelHeight) * 0.5f) / scale};
    float radians = view.rotation() * kDegToRad;
    float cosine = std::cos(radians);
    float sine = std::sin(radians);
    return {eye.x + cosine * local.x - sine * local.y, eye.y + sine * local.x + cosine * local.y, eye.z + screen.z};
}

void Camera::onEnable() {
    // A repeated call must not enrol twice. Without a render system the pointer stays null, so a
    // later enable tries again.
    if (m_enrolledWith) return;
    if (RenderSystem* system = engine().system<RenderSystem>()) {
        system->enrol(*this);
        m_enrolledWith = system;
    }
}

void Camera::onDisable() {
    if (m_enrolledWith) m_enrolledWith->withdraw(*this);
    // Lets the next onEnable enrol again and keeps the destructor from withdrawing twice.
    m_enrolledWith = nullptr;
}

Camera* Camera::main() {
    Engine* engine = Engine::tryCurrent();
    return engine ? mainOf(*engine) : nullptr;
}

Camera* Camera::mainOf(const Engine& engine) {
    if (RenderSystem* system = engine.system<RenderSystem>()) return system->mainCamera();
    // Without a render system: look the cameras up in the scenes.
    Camera* first = nullptr;
    // An enabled camera with the main tag wins at once; otherwise the first enabled one found, or
    // null.
    for (Camera* camera : engine.findObjectsOfType<Camera>()) {
        if (!camera->enabled()) continue;
        if (camera->gameObject().compareTag(kMainCameraTag)) return camera;
        if (!first) first = camera;
    }
    return first;
}

void Camera::registerType(ComponentRegistry& registry) {
    registry.add<Camera>("Camera")
        .field("orthographicSize", &Camera::orthographicSize)
        .field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace engine
