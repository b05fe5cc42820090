#pragma once
// An orthographic 2D camera. The screen is the logical render target in pixels with the
// origin at the bottom left and y up; the viewport is the same area as 0..1. World z passes
// through as the distance from the camera.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace engine {

class Engine;
class RenderSystem;

/// Tag of the object whose camera is the main camera.
inline constexpr std::string_view kMainCameraTag = "MainCamera";

class Camera : public Component {
public:
    /// Half the visible height in world units.
    float orthographicSize = 5.0f;
    /// Fills the screen before the world is drawn.
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    /// Size of the screen this camera draws to; the render system keeps it up to date.
    int pixelWidth = 1280;
    int pixelHeight = 720;

    Camera() = default;
    Camera(const Camera& other);
    ~Camera() override;

    /// Width over height of the screen.
    float aspect() const;
    /// World units per screen pixel is 1 / pixelsPerUnit().
    float pixelsPerUnit() const;

    Vec3 worldToViewport(Vec3 world) const;
    Vec3 viewportToWorld(Vec3 viewport) const;
    Vec3 worldToScreen(Vec3 world) const;
    Vec3 screenToWorld(Vec3 screen) const;

    void onEnable() override;
    void onDisable() override;

    /// The camera on the object tagged "MainCamera", else the first camera; null when no
    /// camera is active. `main()` asks the current engine.
    static Camera* main();
    static Camera* mainOf(const Engine& engine);

    static void registerType(ComponentRegistry& registry);

private:
    friend class RenderSystem;
    RenderSystem* m_enrolledWith = nullptr;
};

}  // namespace engine
