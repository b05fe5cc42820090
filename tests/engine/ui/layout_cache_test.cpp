// The layout keeps its last hit list while nothing it reads has changed. Every kind of
// change it reads must still show up in the next raycast and in the hover events, and
// frames where nothing changed (or only the world moved) must not walk the canvases.
#include "ui_fixture.hpp"

#include "engine/ui/fading_group.hpp"
#include "engine/ui/rect_mask.hpp"

#include <functional>
#include <ostream>
#include <string>

namespace engine::testing {
namespace {

class HoverCounter : public Component, public PointerHoverHandler {
public:
    void onPointerEnter(const PointerEvent&) override { ++enters; }
    void onPointerExit(const PointerEvent&) override { ++exits; }
    int enters = 0;
    int exits = 0;
};

// A floor over the screen, and a target at (100, 100, 100, 100) inside a panel with a
// fading group; the probe point (150, 150) hits the target.
class LayoutCache : public UiFixture {
protected:
    LayoutCache() {
        floor = &image("Floor", {0, 0, 1280, 720});
        panel = &element("Panel", {0, 0, 1280, 720});
        group = &panel->addComponent<FadingGroup>();
        target = &image("Target", {100, 100, 100, 100}, panel);
        hover = &target->gameObject().addComponent<HoverCounter>();
        mouseTo(kProbe);
    }

public:
    std::string hitAt(Vec2 point) {
        Graphic* hit = ui.raycast(point);
        return hit ? hit->gameObject().name() : "nothing";
    }

    using UiFixture::canvas;
    using UiFixture::canvasObject;
    using UiFixture::element;
    using UiFixture::engine;
    using UiFixture::frame;
    using UiFixture::image;

    static constexpr Vec2 kProbe{150.0f, 150.0f};
    UiImage* floor = nullptr;
    GameObject* panel = nullptr;
    FadingGroup* group = nullptr;
    UiImage* target = nullptr;
    HoverCounter* hover = nullptr;
};

TEST_F(LayoutCache, QuietFramesKeepTheLastLayout) {
    ASSERT_EQ(hitAt(kProbe), "Target");
    ASSERT_EQ(hover->enters, 1);
    // A world object moving every frame is not part of any canvas; a label that catches no
    // pointers moves nothing pointers hit, and rotation is no part of the layout.
    GameObject& runner = engine.createObject("Runner");
    UiImage& label = image("Label", {600, 600, 100, 50});
    label.raycastTarget = false;
    frame();
    const std::uint64_t walks = ui.layoutWalks();
    for (int i = 0; i < 5; ++i) {
        runner.transform().setLocalPosition({static_cast<float>(i), 0.0f, 0.0f});
        label.transform().setLocalPosition({static_cast<float>(i), 0.0f, 0.0f});
        target->transform().setLocalRotation(static_cast<float>(i));
        // Writing the same values again is no change either.
        target->gameObject().getComponent<RectTransform>()->anchoredPosition = {100.0f, 100.0f};
        target->transform().setLocalScale({1.0f, 1.0f, 1.0f});
        mouseTo(kProbe);
    }
    EXPECT_EQ(ui.layoutWalks(), walks);
    EXPECT_EQ(hitAt(kProbe), "Target");
    EXPECT_EQ(hover->enters, 1);
    EXPECT_EQ(hover->exits, 0);
}

struct Change {
    const char* name;
    std::function<void(LayoutCache&)> apply;
    const char* expected;  // hit at the probe point after the change
    int exits;             // hover exits the target saw (-1: it is gone)
};

void PrintTo(const Change& change, std::ostream* out) {
    *out << change.name;
}

RectTransform& layoutOf(Component& component) {
    return *component.gameObject().getComponent<RectTransform>();
}

const Change kChanges[] = {
    {"anchored position", [](LayoutCache& t) { layoutOf(*t.target).anchoredPosition = {400, 400}; }, "Floor", 1},
    {"size delta", [](LayoutCache& t) { layoutOf(*t.target).sizeDelta = {10, 10}; }, "Floor", 1},
    {"pivot", [](LayoutCache& t) { layoutOf(*t.target).pivot = {1, 1}; }, "Floor", 1},
    {"local position", [](LayoutCache& t) { t.target->transform().setLocalPosition({500, 0, 0}); }, "Floor", 1},
    {"local scale", [](LayoutCache& t) { t.target->transform().setLocalScale({0.1f, 0.1f, 1}); }, "Floor", 1},
    {"parent moved", [](LayoutCache& t) { t.panel->transform().setLocalPosition({0, 300, 0}); }, "Floor", 1},
    {"raycast target off", [](LayoutCache& t) { t.target->raycastTarget = false; }, "Floor", 1},
    {"graphic disabled", [](LayoutCache& t) { t.target->setEnabled(false); }, "Floor", 1},
    {"hidden by its widget", [](LayoutCache& t) { t.target->setShownByWidget(false); }, "Floor", 1},
    {"group faded out", [](LayoutCache& t) { t.group->alpha = 0.0f; }, "Floor", 1},
    {"group lets pointers through", [](LayoutCache& t) { t.group->blocksRaycasts = false; }, "Floor", 1},
    {"group disabled, so blocking again",
     [](LayoutCache& t) {
         t.group->blocksRaycasts = false;
         t.frame();
         t.group->setEnabled(false);
     },
     "Target", 1},
    {"deactivated", [](LayoutCache& t) { t.target->gameObject().setActive(false); }, "Floor", 1},
    {"parent deactivated", [](LayoutCache& t) { t.panel->setActive(false); }, "Floor", 1},
    {"moved out of the canvas", [](LayoutCache& t) { t.target->transform().setParent(nullptr); }, "Floor", 1},
    {"destroyed", [](LayoutCache& t) { t.engine.destroy(&t.target->gameObject()); }, "Floor", -1},
    {"graphic destroyed", [](LayoutCache& t) { t.engine.destroy(t.target); }, "Floor", 1},
    {"new graphic on top", [](LayoutCache& t) { t.image("Cover", {0, 0, 300, 300}); }, "Cover", 1},
    {"graphic added to a plain object",
     [](LayoutCache& t) {
         GameObject& plain = t.element("Plain", {0, 0, 300, 300});
         t.frame();
         plain.addComponent<UiImage>();
     },
     "Plain", 1},
    {"label moved, then made to catch pointers",
     [](LayoutCache& t) {
         UiImage& label = t.image("Label", {600, 600, 100, 100});
         label.raycastTarget = false;
         t.frame();
         label.transform().setLocalPosition({-500, -500, 0});
         t.frame();
         label.raycastTarget = true;
     },
     "Label", 1},
    {"plain panel moved, then given a child",
     [](LayoutCache& t) {
         GameObject& plain = t.element("Plain", {600, 600, 100, 100});
         t.frame();
         plain.transform().setLocalPosition({-500, -500, 0});
         t.frame();
         t.image("Child", {0, 0, 100, 100}, &plain);
     },
     "Child", 1},
    {"floor brought to the top", [](LayoutCache& t) { t.floor->transform().setAsLastSibling(); }, "Floor", 1},
    {"mask added",
     [](LayoutCache& t) {
         layoutOf(*t.group).sizeDelta = {120, 120};
         t.frame();
         t.panel->addComponent<RectMask>();
     },
     "Floor", 1},
    {"canvas order",
     [](LayoutCache& t) {
         GameObject& top = t.engine.createObject("Second canvas");
         Canvas& second = top.addComponent<Canvas>();
         second.sortingOrder = -1;
         t.image("Second", {0, 0, 1280, 720}, &top);
         t.frame();
         second.sortingOrder = 1;
     },
     "Second", 1},
    {"canvas above deactivated",
     [](LayoutCache& t) {
         GameObject& holder = t.engine.createObject("Holder");
         t.canvasObject->transform().setParent(&holder.transform());
         t.frame();
         holder.setActive(false);
     },
     "nothing", 1},
    {"canvas scale", [](LayoutCache& t) { t.canvas->referenceResolution = {2560, 1440}; }, "Floor", 1},
};

class LayoutCacheChange : public LayoutCache, public ::testing::WithParamInterface<Change> {};

TEST_P(LayoutCacheChange, ShowsInTheNextFrame) {
    const Change& change = GetParam();
    ASSERT_EQ(hitAt(kProbe), "Target");
    frame();
    change.apply(*this);
    frame();
    EXPECT_EQ(hitAt(kProbe), change.expected);
    // The mouse never moved: the hover follows the layout all the same.
    if (change.exits >= 0) {
        EXPECT_EQ(hover->exits, change.exits);
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, LayoutCacheChange, ::testing::ValuesIn(kChanges));

TEST_F(LayoutCache, ChangesUnderAHiddenPanelShowWhenItComesBack) {
    group->alpha = 0.0f;
    frame();
    ASSERT_EQ(hitAt(kProbe), "Floor");
    // The walk stopped at the hidden panel; what changes below it still counts once shown.
    target->gameObject().getComponent<RectTransform>()->anchoredPosition = {600, 300};
    frame();
    group->alpha = 1.0f;
    frame();
    EXPECT_EQ(hitAt(kProbe), "Floor");
    EXPECT_EQ(hitAt({650, 350}), "Target");
}

}  // namespace
}  // namespace engine::testing
