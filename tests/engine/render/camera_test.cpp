/*
 * Checks a camera's conversions between world, screen and viewport space, and how the main camera
 * is picked. The conversion test sets the camera's transform and public fields by hand and
 * compares results with worked numbers in both directions. The main camera test changes its
 * cameras one step at a time and asks again after each change, so every answer there depends on
 * the steps before it.
 */
#include "engine/core/engine.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_system.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Compares z as well, because screen and viewport points carry their depth there.
void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(CameraConversions, WorldScreenAndViewport) {
    struct Case {
        const char* name;
        Vec3 cameraAt;
        float rotation;
        float size;
        int width;
        int height;
        Vec3 world;
        Vec3 screen;
    };
    // Pixels per unit are height / (2 * size): 720 / 10 = 72, so world (1, -1) lands on 640 + 72 =
    // 712 and 360 - 72 = 288. Size 2 gives 720 / 4 = 180, and a height of 600 gives 60. Screen z
    // is the depth from the camera: 3 - (-10) = 13.
    const Case cases[] = {
        {"origin is the centre", {0, 0, -10}, 0, 5, 1280, 720, {0, 0, 0}, {640, 360, 10}},
        {"72 pixels per unit", {0, 0, -10}, 0, 5, 1280, 720, {1, -1, 0}, {712, 288, 10}},
        {"top edge", {0, 0, -10}, 0, 5, 1280, 720, {0, 5, 0}, {640, 720, 10}},
        {"bottom left corner", {0, 0, -10}, 0, 5, 1280, 720, {-640.0f / 72.0f, -5, 0}, {0, 0, 10}},
        {"moved camera", {4, 1, -10}, 0, 5, 1280, 720, {5, 1, 0}, {712, 360, 10}},
        {"smaller size zooms in", {0, 0, -10}, 0, 2, 1280, 720, {1, 1, 0}, {820, 540, 10}},
        {"rotated camera", {0, 0, -10}, 90, 5, 1280, 720, {1, 0, 0}, {640, 288, 10}},
        {"four by three screen", {0, 0, -10}, 0, 5, 800, 600, {1, 0, 0}, {460, 300, 10}},
        {"depth is the distance", {0, 0, -10}, 0, 5, 1280, 720, {0, 0, 3}, {640, 360, 13}},
    };
    Engine engine;
    Camera& camera = engine.createObject("camera").addComponent<Camera>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera.transform().setPosition(c.cameraAt);
        camera.transform().setRotation(c.rotation);
        camera.orthographicSize = c.size;
        camera.pixelWidth = c.width;
        camera.pixelHeight = c.height;
        expectNear(camera.worldToScreen(c.world), c.screen);
        expectNear(camera.screenToWorld(c.screen), c.world);
        Vec3 viewport{c.screen.x / static_cast<float>(c.width), c.screen.y / static_cast<float>(c.height), c.screen.z};
        // Viewport x and y run from 0 to 1, so the default tolerance of 1e-3 would let an error of
        // 1.28 pixels through on a 1280 pixel wide screen.
        expectNear(camera.worldToViewport(c.world), viewport, 1e-5f);
        expectNear(camera.viewportToWorld(viewport), c.world);
        EXPECT_FLOAT_EQ(camera.aspect(), static_cast<float>(c.width) / static_cast<float>(c.height));
    }
}

TEST(CameraConversions, DegenerateSizeStaysFinite) {
    Engine engine;
    Camera& camera = engine.createObject("camera").addComponent<Camera>();
    // A zero size makes height / (2 * size) a division by zero. The test asks for finite results
    // in both directions, not for particular values.
    camera.orthographicSize = 0;
    Vec3 screen = camera.worldToScreen({1, 1, 0});
    EXPECT_TRUE(std::isfinite(screen.x) && std::isfinite(screen.y));
    Vec3 world = camera.screenToWorld({0, 0, 0});
    EXPECT_TRUE(std::isfinite(world.x) && std::isfinite(world.y));
}

TEST(MainCamera, TaggedCameraElseTheFirstActiveOne) {
    for (bool withSystem : {true, false}) {
        SCOPED_TRACE(withSystem ? "through the render system" : "without a render system");
        // Camera::main() takes no engine, so a new one per pass also shows, through the null check
        // below, that no camera of the previous pass lingers.
        Engine engine;
        if (withSystem) engine.addSystem<RenderSystem>(engine);
        EXPECT_EQ(Camera::main(), nullptr);
        Camera& first = engine.createObject("first").addComponent<Camera>();
        Camera& second = engine.createObject("second").addComponent<Camera>();
        EXPECT_EQ(Camera::main(), &first);
        GameObject& taggedObject = engine.createObject("tagged");
        taggedObject.setTag(std::string(kMainCameraTag));
        Camera& tagged = taggedObject.addComponent<Camera>();
        EXPECT_EQ(Camera::main(), &tagged);
        EXPECT_EQ(Camera::mainOf(engine), &tagged);
        taggedObject.setActive(false);
        EXPECT_EQ(Camera::main(), &first);
        first.setEnabled(false);
        EXPECT_EQ(Camera::main(), &second);
        // With the tagged object inactive and the first camera disabled, this is the last
        // candidate. The step lets the engine carry out the destruction before the final null
        // check.
        engine.destroy(&second.gameObject());
        engine.step();
        EXPECT_EQ(Camera::main(), nullptr);
    }
}

}  // namespace
}  // namespace engine
