/*
 * Builds render components from scene text or in code and checks their fields and their behaviour
 * over frames. The scene test registers the component types, loads the JSON, compares the fields,
 * and then runs the same engine to watch a texture scroll. The other tests cover edits to a line's
 * points and the wrapping of a parallax layer. Nothing is drawn, so no images are needed.
 */
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/io/scene_file.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/parallax_scroller.hpp"
#include "engine/render/render_components.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/texture_scroller.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Mixes the accepted notations on purpose: colours as hex text or as number arrays, and points
// with two or three numbers, where a missing z reads as 0.
constexpr const char* kScene = R"({ "objects": [
  { "id": 1, "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
    "components": [ { "type": "Camera", "fields": { "orthographicSize": 6.5, "backgroundColor": "#102030" } } ] },
  { "id": 2, "name": "Belt",
    "components": [
      { "type": "SpriteRenderer", "fields": { "sprite": "belt", "color": [1, 0.5, 0.25, 0.8], "size": [4, 1],
          "pixelsPerUnit": 64, "pivot": [0, 1], "flipX": true, "flipY": false, "textureOffset": [0.9, 0],
          "sortingLayer": "Foreground", "sortingOrder": 3 } },
      { "type": "TextureScroller", "fields": { "speed": [0.5, 0] } } ] },
  { "id": 3, "name": "Ray",
    "components": [ { "type": "LineRenderer", "fields": { "points": [[0, 0], [1, 2, 0]], "useWorldSpace": false,
        "width": 0.25, "color": "#ffcc00", "loop": true, "sortingOrder": -2 } } ] } ] })";

TEST(RenderComponents, ReadFromSceneFilesAndScroll) {
    Engine engine;
    // Has to come before buildScene, which looks up the type names in the scene text in this
    // registry.
    registerRenderComponents(engine.registry());
    Resources resources("/nonexistent");
    SceneFileLoader loader(engine, resources);
    std::string error;
    // Asserted, because the lookups below rely on the objects the scene creates.
    ASSERT_TRUE(loader.buildScene("test.scene.json", kScene, engine.activeScene(), error)) << error;

    Camera* camera = Camera::mainOf(engine);
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 6.5f);
    // The green part of #102030 is 0x20, so 32 / 255, about 0.125.
    EXPECT_NEAR(camera->backgroundColor.g, 0x20 / 255.0f, 1e-6f);

    auto* belt = engine.find("Belt")->getComponent<SpriteRenderer>();
    ASSERT_NE(belt, nullptr);
    EXPECT_EQ(belt->sprite(), "belt");
    EXPECT_EQ(belt->color(), (Color{1, 0.5f, 0.25f, 0.8f}));
    EXPECT_EQ(belt->size, Vec2(4, 1));
    EXPECT_EQ(belt->localSize(), Vec2(4, 1));
    EXPECT_FLOAT_EQ(belt->pixelsPerUnit, 64);
    EXPECT_EQ(belt->pivot, Vec2(0, 1));
    EXPECT_TRUE(belt->flipX);
    EXPECT_EQ(belt->sortingLayer, "Foreground");
    EXPECT_EQ(belt->sortingOrder, 3);

    auto* ray = engine.find("Ray")->getComponent<LineRenderer>();
    ASSERT_NE(ray, nullptr);
    EXPECT_EQ(ray->points, (std::vector<Vec3>{{0, 0, 0}, {1, 2, 0}}));
    EXPECT_FALSE(ray->useWorldSpace);
    EXPECT_FLOAT_EQ(ray->width, 0.25f);
    EXPECT_TRUE(ray->loop);
    EXPECT_EQ(ray->sortingOrder, -2);

    // 0.9 + 0.5 per second for 0.5 s wraps round to 0.15; time scale 0 holds it.
    engine.runFrames(30);
    EXPECT_NEAR(belt->textureOffset.x, 0.15f, 1e-3f);
    engine.time().setTimeScale(0);
    engine.runFrames(30);
    EXPECT_NEAR(belt->textureOffset.x, 0.15f, 1e-3f);
    // With the time scale still 0, unscaled time moves the belt again: 0.15 + 0.5 * 0.5 = 0.4.
    engine.find("Belt")->getComponent<TextureScroller>()->unscaledTime = true;
    engine.runFrames(30);
    EXPECT_NEAR(belt->textureOffset.x, 0.4f, 1e-3f);
}

TEST(RenderComponents, LinePointEditsAreBoundsChecked) {
    Engine engine;
    auto& line = engine.createObject("line").addComponent<LineRenderer>();
    line.setPointCount(2);
    line.setPoint(1, {3, 4, 0});
    // With two points the valid indices are 0 and 1, so 2 and -1 must be ignored and not write
    // outside the vector.
    line.setPoint(2, {9, 9, 0});
    line.setPoint(-1, {9, 9, 0});
    // A negative count is treated as 0. Growing again afterwards gives points at the origin, which
    // the final comparison sees in the first one.
    line.setPointCount(-5);
    EXPECT_EQ(line.pointCount(), 0);
    line.setPointCount(2);
    line.setPoint(1, {3, 4, 0});
    EXPECT_EQ(line.points, (std::vector<Vec3>{{0, 0, 0}, {3, 4, 0}}));
}

// A far layer fixed to the camera: its two copies shift by `speed` of the camera's movement,
// wrapping round, from any position (also left of the origin, and after a zoom that scales
// the layer).
TEST(RenderComponents, ParallaxShiftsTwoCopiesByAShareOfTheMovement) {
    Engine engine;
    GameObject& camera = engine.createObject("camera");
    // The layer is a child of the camera, so it follows both the camera's movement and its scale;
    // the scroller then shifts the copies inside the layer.
    GameObject& far = engine.createObject("far", &camera);
    GameObject& first = engine.createObject("first", &far);
    GameObject& second = engine.createObject("second", &far);
    auto& scroller = far.addComponent<ParallaxScroller>();
    scroller.speed = 0.5f;
    scroller.width = 20.0f;
    struct Case { float cameraX; float scale; float firstX; };
    // The first copy sits at minus camera x * speed / scale, wrapped into the range above -20 up
    // to 0. Camera x 10 gives -5; -10 gives 5, which wraps to -15; 100 gives -50, which wraps to
    // -10. At scale 2, a camera x of 20 is 10 layer units, so -5. The second copy stays one width
    // of 20 to the right.
    for (Case c : {Case{0, 1, 0}, Case{10, 1, -5}, Case{-10, 1, -15}, Case{100, 1, -10}, Case{20, 2, -5}}) {
        SCOPED_TRACE(c.cameraX);
        camera.transform().setPosition({c.cameraX, 3, 0});
        camera.transform().setLocalScale({c.scale, c.scale, 1});
        engine.runFrames(1);
        EXPECT_NEAR(first.transform().localPosition().x, c.firstX, 1e-3f);
        EXPECT_NEAR(second.transform().localPosition().x, c.firstX + 20.0f, 1e-3f);
    }
}

}  // namespace
}  // namespace engine
