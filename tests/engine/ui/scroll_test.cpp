// Scroll views: a short press on an item is a click, a longer move drags the list and
// cancels it; the wheel; clamping at both ends; the normalized position; items scrolled out
// of the viewport cannot be pressed.
#include "ui_fixture.hpp"

#include "engine/ui/rect_mask.hpp"
#include "engine/ui/scroll_rect.hpp"

namespace engine::testing {
namespace {

class Scrolling : public UiFixture {
protected:
    // A 200x300 viewport at (100, 100) with 10 items of 100 units stacked from the top.
    Scrolling() {
        GameObject& view = image("View", {100, 100, 200, 300}).gameObject();
        view.addComponent<RectMask>();
        GameObject& list = engine.createObject("Content", &view);
        auto& layout = list.addComponent<RectTransform>();
        layout.anchorMin = {0, 1};
        layout.anchorMax = {1, 1};
        layout.pivot = {0.5f, 1};
        layout.sizeDelta = {0, 1000};
        for (int i = 0; i < 10; ++i) {
            Button& item = button("Item " + std::to_string(i), {10, 1000.0f - 100.0f * static_cast<float>(i + 1) + 10, 180, 80}, &list);
            item.onClick.addListener(&item, std::function<void()>([this, i] { clicked.push_back(i); }));
        }
        scroll = &view.addComponent<ScrollRect>();
        scroll->content = &layout;
        content = &layout;
        frame();
    }
    float offset() const { return content->anchoredPosition.y; }

    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<int> clicked;
};

TEST_F(Scrolling, SmallMovesClickLargeMovesDrag) {
    press({200, 350});  // item 0
    input.setMousePosition({204, 356});  // under the 10 pixel threshold
    frame();
    release({204, 356});
    EXPECT_EQ(clicked, std::vector<int>{0});
    EXPECT_FLOAT_EQ(offset(), 0.0f);

    press({200, 350});
    input.setMousePosition({200, 365});  // past the threshold: a drag begins
    frame();
    input.setMousePosition({200, 425});
    frame();
    release({200, 425});
    EXPECT_EQ(clicked, std::vector<int>{0});  // the drag cancelled the click
    EXPECT_FLOAT_EQ(offset(), 60.0f);
    EXPECT_NEAR(scroll->normalizedPosition().y, 1.0f - 60.0f / 700.0f, 1e-4f);
}

TEST_F(Scrolling, ClampedAtBothEnds) {
    press({200, 350});
    input.setMousePosition({200, 250});
    frame();
    input.setMousePosition({200, 150});  // pulling the top down: already there
    frame();
    release({200, 150});
    EXPECT_FLOAT_EQ(offset(), 0.0f);

    scroll->scrollBy({0, 5000});
    EXPECT_FLOAT_EQ(offset(), 700.0f);  // content height 1000 - viewport 300
    EXPECT_NEAR(scroll->normalizedPosition().y, 0.0f, 1e-5f);
    scroll->setNormalizedPosition({0, 0.5f});
    EXPECT_FLOAT_EQ(offset(), 350.0f);
}

TEST_F(Scrolling, WheelScrollsTheViewUnderTheMouse) {
    input.setMousePosition({200, 200});
    input.addMouseWheel({0, -2});  // towards the user: further down the list
    frame();
    EXPECT_FLOAT_EQ(offset(), 2 * scroll->scrollSensitivity);
    input.setMousePosition({900, 200});
    input.addMouseWheel({0, -2});  // not over the view
    frame();
    EXPECT_FLOAT_EQ(offset(), 2 * scroll->scrollSensitivity);
}

TEST_F(Scrolling, ItemsOutsideTheViewportCannotBePressed) {
    // Item 3 lies below the viewport (its top at y = 100 - 0 on screen) until scrolled.
    click({200, 60});
    EXPECT_TRUE(clicked.empty());
    scroll->setNormalizedPosition({0, 0});
    frame();
    click({200, 120});  // now the bottom item, 9, is at the bottom of the view
    EXPECT_EQ(clicked, std::vector<int>{9});
}

}  // namespace
}  // namespace engine::testing
