// Keyboard and gamepad focus: the first key shows the focus, arrows move it by position,
// Enter/Space/south submit; a pointer press moves the focus without showing it, so keys
// do not reach what the mouse used; a slider takes left and right.
#include "ui_fixture.hpp"

#include "engine/ui/slider.hpp"
#include "engine/ui/toggle.hpp"

namespace engine::testing {
namespace {

class Navigation : public UiFixture {
protected:
    // play  options
    // quit  (slider)
    Navigation() {
        play = &button("Play", {100, 500, 200, 60});
        options = &button("Options", {400, 520, 200, 60});
        quit = &button("Quit", {100, 300, 200, 60});
        volume = &image("Volume", {400, 300, 200, 20}).gameObject().addComponent<Slider>();
        for (Button* b : {play, options, quit}) {
            b->onClick.addListener(b, std::function<void()>([this, b] { clicks += b->gameObject().name() + " "; }));
        }
        frame();
    }
    std::string focus() const {
        return ui.selected() ? ui.selected()->gameObject().name() : "none";
    }
    Button* play = nullptr;
    Button* options = nullptr;
    Button* quit = nullptr;
    Slider* volume = nullptr;
    std::string clicks;
};

TEST_F(Navigation, ArrowsMoveByPositionAndEnterSubmits) {
    tapKey(Key::DownArrow);  // nothing focused: the top-left widget, shown
    EXPECT_EQ(focus(), "Play");
    EXPECT_EQ(play->currentState(), Selectable::State::Highlighted);
    struct Step {
        Key key;
        const char* focus;
    };
    const Step steps[] = {
        {Key::RightArrow, "Options"}, {Key::DownArrow, "Volume"}, {Key::LeftArrow, "Volume"},  // the slider took it
        {Key::UpArrow, "Options"},    {Key::LeftArrow, "Play"},   {Key::DownArrow, "Quit"},
        {Key::DownArrow, "Quit"},  // nothing further down
    };
    for (const Step& s : steps) {
        tapKey(s.key);
        EXPECT_EQ(focus(), s.focus);
    }
    EXPECT_FLOAT_EQ(volume->value, 0.0f);  // the left arrow stepped it down from 0: stays
    tapKey(Key::Enter);
    input.setGamepadButton(0, GamepadButton::South, true);  // no pad connected: ignored
    frame();
    EXPECT_EQ(clicks, "Quit ");
}

TEST_F(Navigation, GamepadDpadAndSouth) {
    input.addGamepad(0, "Pad");
    for (GamepadButton b : {GamepadButton::DPadUp, GamepadButton::DPadRight, GamepadButton::South}) {
        input.setGamepadButton(0, b, true);
        frame();
        input.setGamepadButton(0, b, false);
        frame();
    }
    EXPECT_EQ(clicks, "Options ");
}

TEST_F(Navigation, PointerFocusIsNotShownAndKeysDoNotSubmitIt) {
    click({150, 520});
    EXPECT_EQ(focus(), "Play");
    EXPECT_EQ(clicks, "Play ");
    mouseTo({900, 100});
    EXPECT_EQ(play->currentState(), Selectable::State::Normal);
    tapKey(Key::Space);  // the player jumping must not press Play again
    EXPECT_EQ(clicks, "Play ");
    tapKey(Key::RightArrow);  // shows the focus where it is
    EXPECT_EQ(focus(), "Play");
    tapKey(Key::Space);
    EXPECT_EQ(clicks, "Play Play ");

    ui.setNavigationEnabled(false);
    tapKey(Key::RightArrow);
    EXPECT_EQ(focus(), "Play");
}

TEST_F(Navigation, SkipsWidgetsThatCannotBeUsed) {
    options->interactable = false;
    tapKey(Key::UpArrow);
    tapKey(Key::RightArrow);
    EXPECT_EQ(focus(), "Volume");  // past the disabled button
    volume->gameObject().setActive(false);
    tapKey(Key::LeftArrow);
    EXPECT_EQ(focus(), "Play");  // the focused widget went away: start again
    quit->navigation = NavigationMode::None;  // an in-game button keys never reach
    tapKey(Key::DownArrow);
    EXPECT_EQ(focus(), "Play");
}

}  // namespace
}  // namespace engine::testing
