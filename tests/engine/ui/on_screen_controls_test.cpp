// The on-screen stick and button: values reported by control name, two fingers at once,
// and nothing left held when a finger is lost or the control is disabled.
#include "ui_fixture.hpp"

#include "engine/ui/on_screen_button.hpp"
#include "engine/ui/on_screen_stick.hpp"

#include <map>

namespace engine::testing {
namespace {

class OnScreen : public UiFixture {
protected:
    OnScreen() {
        UiImage& area = image("Stick area", {0, 0, 400, 300});
        stick = &area.gameObject().addComponent<OnScreenStick>();
        stick->movementRange = 100;
        UiImage& jumpFace = image("Jump", {1000, 50, 150, 150});
        jump = &jumpFace.gameObject().addComponent<OnScreenButton>();
        ui.setOnScreenOutput([this](std::string_view control, float value) { values[std::string(control)] = value; });
    }
    OnScreenStick* stick = nullptr;
    OnScreenButton* jump = nullptr;
    std::map<std::string, float> values;
};

TEST_F(OnScreen, StickAndJumpWithTwoFingers) {
    input.touchDown(1, {200, 150});
    input.touchDown(2, {1050, 100});
    frame();
    EXPECT_FLOAT_EQ(values["Jump"], 1.0f);
    EXPECT_FLOAT_EQ(values["Horizontal"], 0.0f);
    input.touchMove(1, {250, 190});  // half a range to the right; vertical is not reported
    frame();
    EXPECT_FLOAT_EQ(values["Horizontal"], 0.5f);
    EXPECT_EQ(values.count("Vertical"), 0u);
    input.touchMove(1, {0, 150});  // past the range: clamped
    frame();
    EXPECT_FLOAT_EQ(values["Horizontal"], -1.0f);
    input.touchUp(2, {1050, 100});
    frame();
    EXPECT_FLOAT_EQ(values["Jump"], 0.0f);
    EXPECT_FLOAT_EQ(values["Horizontal"], -1.0f);  // the other finger still steers
    input.touchUp(1, {0, 150});
    frame();
    EXPECT_FLOAT_EQ(values["Horizontal"], 0.0f);
}

TEST_F(OnScreen, LostFocusOrDisablingReleases) {
    input.touchDown(1, {200, 150});
    input.touchDown(2, {1050, 100});
    frame();
    input.touchMove(1, {300, 150});
    frame();
    ASSERT_FLOAT_EQ(values["Horizontal"], 1.0f);
    input.setFocus(false);  // the window lost the fingers
    frame();
    EXPECT_FLOAT_EQ(values["Horizontal"], 0.0f);
    EXPECT_FLOAT_EQ(values["Jump"], 0.0f);

    input.setFocus(true);
    press({1050, 100});  // the mouse holds the button too
    EXPECT_FLOAT_EQ(values["Jump"], 1.0f);
    jump->setEnabled(false);
    EXPECT_FLOAT_EQ(values["Jump"], 0.0f);
}

}  // namespace
}  // namespace engine::testing
