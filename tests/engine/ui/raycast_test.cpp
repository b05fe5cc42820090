// What a pointer hits: top-most first across canvases and the hierarchy, and what lets it
// pass (raycastTarget off, inactive, pass-through or hidden groups, outside a mask).
#include "ui_fixture.hpp"

#include "engine/ui/fading_group.hpp"
#include "engine/ui/rect_mask.hpp"

namespace engine::testing {
namespace {

// Each test builds overlapping graphics and compares the name of the one hit at a point. hitAt()
// runs the layout before the raycast, because the tests create and change objects without running
// a frame in between. A null hit becomes "nothing", so a miss can be compared like any other name.
class Raycast : public UiFixture {
protected:
    std::string hitAt(Vec2 point) {
        ui.layout();
        Graphic* hit = ui.raycast(point);
        return hit ? hit->gameObject().name() : "nothing";
    }
};

TEST_F(Raycast, TopMostFirst) {
    UiImage& back = image("Back", {0, 0, 400, 400});
    image("Child", {50, 50, 100, 100}, &back.gameObject());
    image("Later sibling", {300, 300, 200, 200});
    GameObject& overlayCanvas = engine.createObject("Overlay canvas");
    overlayCanvas.addComponent<Canvas>().sortingOrder = 5;
    image("Overlay", {380, 0, 100, 100}, &overlayCanvas);
    // A canvas with a lower order, created later, stays underneath.
    GameObject& underCanvas = engine.createObject("Under canvas");
    // Covers the whole screen and is created last, so if creation order decided between canvases
    // it would win every probe. With order -1 it is hit only where nothing else lies, as at (700,
    // 700).
    underCanvas.addComponent<Canvas>().sortingOrder = -1;
    image("Under", {0, 0, 1280, 720}, &underCanvas);

    struct Case {
        Vec2 point;
        const char* expected;
    };
    // Except for (700, 700), each point lies in several rects: (390, 50) is in Back, which ends at
    // x 400, and in Overlay, which starts at 380, and order 5 decides.
    const Case cases[] = {
        {{10, 10}, "Back"},           {{60, 60}, "Child"},      {{350, 350}, "Later sibling"},
        {{390, 50}, "Overlay"},       {{700, 700}, "Under"},    {{400, 400}, "Later sibling"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(hitAt(c.point), c.expected);
    }
}

TEST_F(Raycast, WhatLetsPointersThrough) {
    // The first sibling, so it lies beneath the rest; hitting it shows that the pointer passed
    // through whatever covers that point.
    image("Floor", {0, 0, 1280, 720});
    UiImage& ghost = image("Ghost", {0, 0, 100, 100});
    UiImage& hidden = image("Hidden", {100, 0, 100, 100});
    GameObject& passPanel = element("Pass panel", {200, 0, 100, 100});
    image("In pass panel", {0, 0, 100, 100}, &passPanel);
    GameObject& fadedPanel = element("Faded panel", {300, 0, 100, 100});
    image("In faded panel", {0, 0, 100, 100}, &fadedPanel);
    GameObject& viewport = element("Viewport", {400, 0, 100, 100});
    viewport.addComponent<RectMask>();
    image("Past the mask", {50, 0, 100, 100}, &viewport);

    ghost.raycastTarget = false;
    hidden.gameObject().setActive(false);
    // The group sits on the panel while the graphic is its child, so the setting has to reach down
    // the hierarchy.
    passPanel.addComponent<FadingGroup>().blocksRaycasts = false;
    fadedPanel.addComponent<FadingGroup>().alpha = 0.0f;

    EXPECT_EQ(hitAt({50, 50}), "Floor");
    EXPECT_EQ(hitAt({150, 50}), "Floor");
    EXPECT_EQ(hitAt({250, 50}), "Floor");
    EXPECT_EQ(hitAt({350, 50}), "Floor");
    // The image spans x 450 to 550 and the mask 400 to 500, so 475 is in both and 525 only in the
    // image.
    EXPECT_EQ(hitAt({475, 50}), "Past the mask");
    EXPECT_EQ(hitAt({525, 50}), "Floor");  // the part outside the mask is not there
    EXPECT_EQ(hitAt({1279, 719}), "Floor");
    EXPECT_EQ(hitAt({1281, 100}), "nothing");
}

}  // namespace
}  // namespace engine::testing
