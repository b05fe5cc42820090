/*
 * Fills a scene with a fixed demo picture: a camera, a scrolling sky, ground, crates, glowing orbs
 * and two lines. Every sprite comes from addSprite, which returns the renderer so that the caller
 * can go on to set its size, tint, rotation or scale. What covers what is decided by sorting layer
 * and order, so those numbers have to be changed together.
 */
#include "engine/render/render_demo.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/texture_scroller.hpp"

namespace engine {
namespace {

SpriteRenderer& addSprite(Scene& scene, std::string name, std::string_view sprite, Vec3 position,
                          std::string_view layer = kDefaultSortingLayer, int order = 0) {
    GameObject& object = scene.createObject(std::move(name));
    object.transform().setPosition(position);
    auto& renderer = object.addComponent<SpriteRenderer>();
    renderer.setSprite(sprite);
    renderer.sortingLayer = layer;
    renderer.sortingOrder = order;
    return renderer;
}

}  // namespace

void buildRenderDemo(Scene& scene) {
    GameObject& view = scene.createObject("Main Camera");
    view.setTag(std::string(kMainCameraTag));
    view.transform().setPosition({0.0f, 0.0f, -10.0f});
    auto& camera = view.addComponent<Camera>();
    camera.orthographicSize = 5.0f;
    camera.backgroundColor = {0.55f, 0.75f, 0.92f, 1.0f};

    addSprite(scene, "Sky", "sky", {0.0f, 0.0f}, "Background").size = {17.8f, 10.0f};
    // In the sky's own layer, so order 1 is what puts the clouds in front of it.
    auto& clouds = addSprite(scene, "Clouds", "clouds", {0.0f, 2.6f}, "Background", 1);
    clouds.size = {17.8f, 4.2f};
    clouds.gameObject().addComponent<TextureScroller>().speed = {0.012f, 0.0f};

    // Two rows of stone along the bottom; the top row is drawn over the lower one.
    for (int column = -9; column < 9; ++column) {
        // Columns -9 to 8 give centres from -8.5 to 8.5: 18 tiles one unit apart, centred on x =
        // 0.
        float x = static_cast<float>(column) + 0.5f;
        addSprite(scene, "Ground", "stone_tile", {x, -4.5f}, kDefaultSortingLayer, 0);
        addSprite(scene, "Ground", "stone_tile", {x, -3.5f}, kDefaultSortingLayer, 1);
    }
    // Order 1 leaves room on both sides: the crate on top is drawn later with 2, the rope below
    // earlier with 0.
    addSprite(scene, "Platform", "platform", {3.6f, 0.2f}, kDefaultSortingLayer, 1);

    addSprite(scene, "Crate", "crate", {-6.6f, -2.5f}, kDefaultSortingLayer, 2);
    addSprite(scene, "Crate", "crate", {-5.5f, -2.5f}, kDefaultSortingLayer, 2);
    // Order 3 draws this crate over the two it rests on, which have order 2.
    SpriteRenderer& stacked = addSprite(scene, "Crate", "crate", {-6.0f, -1.52f}, kDefaultSortingLayer, 3);
    stacked.transform().setRotation(6.0f);
    SpriteRenderer& leaning = addSprite(scene, "Crate", "crate", {-0.6f, -2.49f}, kDefaultSortingLayer, 2);
    leaning.transform().setRotation(-18.0f);
    leaning.transform().setLocalScale({-0.8f, 0.8f, 1.0f});  // mirrored and smaller
    SpriteRenderer& onPlatform = addSprite(scene, "Crate", "crate", {4.6f, 0.86f}, kDefaultSortingLayer, 2);
    onPlatform.transform().setRotation(12.0f);
    onPlatform.transform().setLocalScale({0.7f, 0.7f, 1.0f});

    // These points place the orbs and also serve as the ray's corners further down, so moving one
    // here keeps them joined.
    const Vec3 orbs[] = {{-3.0f, 1.6f}, {1.0f, 3.0f}, {7.0f, 2.2f}};
    const Color glows[] = {{1.0f, 0.85f, 0.55f, 1.0f}, {0.75f, 0.95f, 1.0f, 1.0f}, {1.0f, 0.8f, 0.9f, 1.0f}};
    // Position and glow are paired by index, so both arrays need at least as many entries as the
    // loop has turns.
    for (int i = 0; i < 3; ++i) {
        SpriteRenderer& orb = addSprite(scene, "Orb", "orb", orbs[i], "Foreground", 0);
        orb.setColor(glows[i]);
        orb.transform().setLocalScale({1.3f, 1.3f, 1.0f});
    }

    GameObject& ray = scene.createObject("Light Ray");
    auto& line = ray.addComponent<LineRenderer>();
    line.points = {orbs[0], orbs[1], orbs[2]};
    line.width = 0.09f;
    line.color = {1.0f, 0.93f, 0.6f, 0.85f};
    line.sortingLayer = "Foreground";
    line.sortingOrder = -1;  // behind the orbs it joins

    // A crate hanging under the platform on a rope drawn in the crate's own space, so the
    // rope swings with it.
    SpriteRenderer& hanging = addSprite(scene, "Hanging Crate", "crate", {2.2f, -1.35f}, kDefaultSortingLayer, 2);
    hanging.transform().setLocalScale({0.6f, 0.6f, 1.0f});
    hanging.transform().setRotation(4.0f);
    // A second renderer on the crate's own object: it shares the transform but has its own sorting
    // order.
    auto& rope = hanging.gameObject().addComponent<LineRenderer>();
    rope.useWorldSpace = false;
    // These points are scaled and turned with the crate. The upper end, 2.2 * 0.6 = 1.32 from the
    // crate's centre at y = -1.35, lands near y = -0.03, just below the platform's centre at 0.2.
    // Changing the crate's scale or position therefore moves the rope's upper end too.
    rope.points = {{0.0f, 0.45f}, {0.0f, 2.2f}};
    rope.width = 0.06f;
    rope.color = {0.42f, 0.29f, 0.18f, 1.0f};
    rope.sortingOrder = 0;  // behind the platform and the crate
}

}  // namespace engine
