// Toggles and sliders: changes by pointer and code, with and without notification; the
// check mark, the fill and the handle follow the value.
#include "ui_fixture.hpp"

#include "engine/ui/slider.hpp"
#include "engine/ui/toggle.hpp"

#include <vector>

namespace engine::testing {
namespace {

class ValueWidgets : public UiFixture {};

TEST_F(ValueWidgets, ToggleNotifiesOnlyRealChanges) {
    UiImage& box = image("Toggle", {100, 100, 40, 40});
    UiImage& mark = image("Check", {5, 5, 30, 30}, &box.gameObject());
    Toggle& toggle = box.gameObject().addComponent<Toggle>();
    toggle.graphic = &mark;
    std::vector<bool> changes;
    toggle.onValueChanged.addListener(&toggle, std::function<void(bool)>([&](bool on) { changes.push_back(on); }));

    frame();
    EXPECT_FALSE(mark.shownByWidget());
    click({120, 120});
    EXPECT_TRUE(toggle.isOn);
    EXPECT_TRUE(mark.shownByWidget());
    toggle.setIsOn(true);  // no change, no event
    toggle.setIsOnWithoutNotify(false);
    EXPECT_FALSE(mark.shownByWidget());
    toggle.setIsOn(true);
    EXPECT_EQ(changes, (std::vector<bool>{true, true}));
}

class Sliders : public ValueWidgets {
protected:
    Sliders() {
        GameObject& track = image("Slider", {100, 100, 200, 20}).gameObject();
        GameObject& fill = element("Fill", {0, 0, 0, 0}, &track);
        fill.getComponent<RectTransform>()->stretch();
        GameObject& handle = image("Handle", {0, 0, 20, 30}, &track).gameObject();
        handle.getComponent<RectTransform>()->pivot = {0.5f, 0.5f};
        slider = &track.addComponent<Slider>();
        slider->fillRect = fill.getComponent<RectTransform>();
        slider->handleRect = handle.getComponent<RectTransform>();
        slider->minValue = 0;
        slider->maxValue = 10;
        slider->onValueChanged.addListener(slider, std::function<void(float)>([this](float v) { values.push_back(v); }));
    }
    Slider* slider = nullptr;
    std::vector<float> values;
};

TEST_F(Sliders, PressJumpsAndDragFollows) {
    press({150, 110});  // a quarter of the way
    EXPECT_FLOAT_EQ(slider->value, 2.5f);
    input.setMousePosition({250, 140});  // dragging follows x only, off the track too
    frame();
    EXPECT_FLOAT_EQ(slider->value, 7.5f);
    input.setMousePosition({900, 140});
    frame();
    EXPECT_FLOAT_EQ(slider->value, 10.0f);
    release({900, 140});
    EXPECT_EQ(values, (std::vector<float>{2.5f, 7.5f, 10.0f}));
    // The fill reaches the value and the handle sits on it.
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 1.0f);
    slider->setValueWithoutNotify(5.0f);
    frame();
    Rect handle = slider->handleRect->screenRect();
    EXPECT_NEAR(handle.x + handle.width / 2, 200.0f, 1e-3f);
    EXPECT_NEAR(slider->fillRect->screenRect().width, 100.0f, 1e-3f);
    EXPECT_EQ(values.size(), 3u);
}

TEST_F(Sliders, ClampingWholeNumbersAndNotification) {
    slider->wholeNumbers = true;
    struct Case {
        float set;
        float expected;
    };
    const Case cases[] = {{3.4f, 3.0f}, {3.6f, 4.0f}, {-2.0f, 0.0f}, {99.0f, 10.0f}, {NAN, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        slider->setValueWithoutNotify(c.set);
        EXPECT_FLOAT_EQ(slider->value, c.expected);
    }
    EXPECT_TRUE(values.empty());
    slider->setValue(0.2f);  // rounds to the value it has: no change
    EXPECT_TRUE(values.empty());
    slider->setValue(6.0f);
    EXPECT_EQ(values, std::vector<float>{6.0f});
}

}  // namespace
}  // namespace engine::testing
