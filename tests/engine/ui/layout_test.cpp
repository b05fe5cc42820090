// Rect layout: anchors, pivots and stretching; the parent chain with transform scale and
// offset; the canvas scale; world positions of UI anchors through the camera.
#include "ui_fixture.hpp"

namespace engine::testing {
namespace {

void expectRect(Rect actual, Rect expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

TEST(RectLayout, AnchorsPivotsAndStretch) {
    const Rect parent{100.0f, 50.0f, 400.0f, 200.0f};
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect expected;
    };
    const Case cases[] = {
        {"pinned to the centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, {280, 140, 40, 20}},
        {"centre, moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -5}, {40, 20}, {290, 135, 40, 20}},
        {"top right corner, pivot there", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {40, 20}, {450, 220, 40, 20}},
        {"bottom left, pivot top right", {0, 0}, {0, 0}, {1, 1}, {0, 0}, {40, 20}, {60, 30, 40, 20}},
        {"stretched over the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50, 400, 200}},
        {"stretched with insets 10/20", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {110, 70, 380, 160}},
        {"stretched across, fixed height at top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30}, {100, 220, 400, 30}},
        {"middle half, grown", {0.25f, 0.25f}, {0.75f, 0.75f}, {0, 0}, {0, 0}, {20, 10}, {200, 100, 220, 110}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform layout;
        layout.anchorMin = c.anchorMin;
        layout.anchorMax = c.anchorMax;
        layout.pivot = c.pivot;
        layout.anchoredPosition = c.position;
        layout.sizeDelta = c.sizeDelta;
        expectRect(layout.rectIn(parent), c.expected);
    }
}

TEST(RectLayout, StretchHelperKeepsInsetsForAnyPivot) {
    for (Vec2 pivot : {Vec2{0, 0}, Vec2{0.5f, 0.5f}, Vec2{1, 0.25f}}) {
        RectTransform layout;
        layout.pivot = pivot;
        layout.stretch(10, 20, 30, 40);
        expectRect(layout.rectIn({0, 0, 200, 100}), {10, 20, 160, 40});
    }
}

TEST(CanvasScale, MatchesWidthHeightOrBlend) {
    Canvas canvas;
    canvas.referenceResolution = {640, 480};
    struct Case {
        float match;
        float scale;
    };
    for (Case c : {Case{0.0f, 2.0f}, Case{1.0f, 1.5f}, Case{0.5f, std::sqrt(3.0f)}}) {
        SCOPED_TRACE(c.match);
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.scaleFactor({1280, 720}), c.scale, 1e-4f);
    }
    canvas.referenceResolution = {0, 720};  // nonsense settings fall back to 1
    EXPECT_FLOAT_EQ(canvas.scaleFactor({1280, 720}), 1.0f);
}

class PlacementTest : public UiFixture {};

TEST_F(PlacementTest, ParentChainCanvasScaleAndTransformScale) {
    canvas->referenceResolution = {640, 360};  // two screen pixels per canvas unit
    GameObject& panel = element("Panel", {100, 50, 200, 100});
    GameObject& child = element("Child", {10, 10, 20, 20}, &panel);
    expectRect(panel.getComponent<RectTransform>()->screenRect(), {200, 100, 400, 200});
    expectRect(child.getComponent<RectTransform>()->screenRect(), {220, 120, 40, 40});

    // The panel's transform scales it and its children about its pivot (bottom left here)
    // and moves it in canvas units.
    panel.transform().setLocalScale({0.5f, 0.5f, 1.0f});
    panel.transform().setLocalPosition({10.0f, 0.0f, 0.0f});
    expectRect(panel.getComponent<RectTransform>()->screenRect(), {220, 100, 200, 100});
    expectRect(child.getComponent<RectTransform>()->screenRect(), {230, 110, 20, 20});
    // A child without a RectTransform fills its parent.
    GameObject& filler = engine.createObject("Filler", &child);
    expectRect(placementOf(filler).screenRect(), {230, 110, 20, 20});
}

TEST_F(PlacementTest, WorldPositionOfAnAnchorThroughTheCamera) {
    // The camera shows 10 units of height: 72 pixels per unit, the origin at the centre.
    GameObject& slot = engine.createObject("Slot", canvasObject);
    auto& layout = slot.addComponent<RectTransform>();
    layout.pin({1, 1}, {-72, -72}, {10, 10});  // one unit in from the top right corner
    Vec3 world = layout.worldPosition();
    EXPECT_NEAR(world.x, 1280.0f / 144.0f - 1.0f, 1e-3f);
    EXPECT_NEAR(world.y, 4.0f, 1e-3f);
    EXPECT_FLOAT_EQ(world.z, 0.0f);
    camera->transform().setPosition({3.0f, -2.0f, -10.0f});
    EXPECT_NEAR(layout.worldPosition().x, 1280.0f / 144.0f + 2.0f, 1e-3f);
}

}  // namespace
}  // namespace engine::testing
