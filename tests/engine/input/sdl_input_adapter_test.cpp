/*
 * Feeds hand-made SDL events to the adapter and checks what arrives in Input. No window or real
 * device is needed, since each test fills in only the event fields it relies on and calls handle()
 * itself. The cases cover key mapping, dropped events, the change from SDL's coordinates to the
 * game's, controllers, and window notices.
 */
#include "engine/input/sdl_input_adapter.hpp"

#include "engine/core/log.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

// Builds a key event from a zeroed SDL_Event, so fields not set here are 0. A repeat other than 0
// marks the event as auto-repeat of a held key.
SDL_Event keyEvent(SDL_Scancode code, bool down, int repeat = 0) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.repeat = static_cast<Uint8>(repeat);
    return e;
}

class SdlInputAdapterTest : public ::testing::Test {
protected:
    // Declared before the adapter, because members are built in order and the adapter is
    // constructed from it.
    Input input;
    SdlInputAdapter adapter{input};
};

TEST_F(SdlInputAdapterTest, ScancodesMapToPhysicalKeys) {
    const struct {
        SDL_Scancode code;
        Key key;
    } cases[] = {
        {SDL_SCANCODE_A, Key::A},          {SDL_SCANCODE_Z, Key::Z},         {SDL_SCANCODE_1, Key::Digit1},
        {SDL_SCANCODE_0, Key::Digit0},     {SDL_SCANCODE_F12, Key::F12},     {SDL_SCANCODE_LEFT, Key::LeftArrow},
        {SDL_SCANCODE_SPACE, Key::Space},  {SDL_SCANCODE_AC_BACK, Key::Escape}, {SDL_SCANCODE_TAB, Key::Tab},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.code));
        input.beginFrame();
        adapter.handle(keyEvent(c.code, true));
        EXPECT_TRUE(input.keyDown(c.key));
        adapter.handle(keyEvent(c.code, false));
        EXPECT_TRUE(input.keyUp(c.key));
    }
    // Clears the edges left by the last case, so anyKeyDown() can answer only for the mute key,
    // which has no Key of its own.
    input.beginFrame();
    adapter.handle(keyEvent(SDL_SCANCODE_MUTE, true));
    EXPECT_FALSE(input.anyKeyDown());
}

TEST_F(SdlInputAdapterTest, RepeatsAndTouchMadeMouseEventsAreDropped) {
    adapter.handle(keyEvent(SDL_SCANCODE_D, true));
    // Ends the frame of the real press; a keyDown() after this could come only from the repeat.
    input.beginFrame();
    adapter.handle(keyEvent(SDL_SCANCODE_D, true, 1));
    EXPECT_FALSE(input.keyDown(Key::D));

    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    // SDL also reports touches as mouse events under this id. Accepting them would count one
    // finger twice, as a touch and as a click.
    press.button.which = SDL_TOUCH_MOUSEID;
    press.button.x = 50;
    adapter.handle(press);
    EXPECT_FALSE(input.mouseButton(MouseButton::Left));

    press.button.which = 0;
    adapter.handle(press);
    EXPECT_TRUE(input.mouseButtonDown(MouseButton::Left));
    EXPECT_EQ(input.mousePosition(), (Vec2{50, 0}));
}

TEST_F(SdlInputAdapterTest, FingersArePlacedInWindowPixels) {
    adapter.setWindowSize(800, 400);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 12;
    // SDL gives finger positions as fractions of the window, so 0.25 of 800 and 0.5 of 400 both
    // come to 200 pixels.
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.5f;
    adapter.handle(finger);
    ASSERT_NE(input.touch(12), nullptr);
    EXPECT_EQ(input.touch(12)->position, (Vec2{200, 200}));

    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resize.window.data1 = 1600;
    resize.window.data2 = 800;
    adapter.handle(resize);
    EXPECT_EQ(input.resized(), (WindowSize{1600, 800}));

    // The same fractions now fall on the resized window: 0.25 of 1600 and 0.5 of 800 are both 400.
    // The lifted touch can still be looked up in this frame.
    finger.type = SDL_FINGERUP;
    adapter.handle(finger);
    EXPECT_EQ(input.touch(12)->position, (Vec2{400, 400}));
    EXPECT_FALSE(input.touch(12)->down);
}

TEST_F(SdlInputAdapterTest, LogicalScreenPutsPointersBottomLeftWithYUpAndIgnoresResizes) {
    adapter.useLogicalScreen(1280, 720);
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resize.window.data1 = 1920;
    resize.window.data2 = 1080;
    // The logical size stays 1280 by 720 after this. Had the adapter taken over 1920 by 1080, the
    // finger below would land at x 960 instead of 640.
    adapter.handle(resize);

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 100;
    motion.motion.y = 20;  // near the top in SDL's logical coordinates
    adapter.handle(motion);
    // The y axis is turned over: 720 - 20 = 700. For the finger below it is 720 - 0.25 * 720 =
    // 540.
    EXPECT_EQ(input.mousePosition(), (Vec2{100, 700}));

    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 3;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    adapter.handle(finger);
    ASSERT_NE(input.touch(3), nullptr);
    EXPECT_EQ(input.touch(3)->position, (Vec2{640, 540}));
}

TEST_F(SdlInputAdapterTest, ControllerEventsReachTheirPadWithYUp) {
    // Added straight to Input under id 4, so the events below find their pad without SDL having to
    // open a device.
    input.addGamepad(4, "pad");
    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.which = 4;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // SDL's axis range is lopsided, from -32768 to 32767, and its y grows downwards. Both extremes
    // must still come out as exactly 1.
    axis.caxis.value = -32768;  // stick pushed fully up
    adapter.handle(axis);
    EXPECT_EQ(input.gamepad(4)->axis(GamepadAxis::LeftY), 1.0f);
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    axis.caxis.value = 32767;
    adapter.handle(axis);
    EXPECT_EQ(input.gamepad(4)->axis(GamepadAxis::LeftX), 1.0f);

    SDL_Event button{};
    button.type = SDL_CONTROLLERBUTTONDOWN;
    button.cbutton.which = 4;
    button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    adapter.handle(button);
    EXPECT_TRUE(input.gamepadButtonDown(GamepadButton::South));

    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    // For a removal SDL puts the joystick instance id here, while for an added device it is the
    // device index.
    removed.cdevice.which = 4;
    adapter.handle(removed);
    EXPECT_TRUE(input.gamepads().empty());
}

TEST_F(SdlInputAdapterTest, UnopenableControllerIsReportedNotFatal) {
    LogCapture capture;
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    added.cdevice.which = 3;  // the game-controller subsystem is not even running
    adapter.handle(added);
    EXPECT_TRUE(input.gamepads().empty());
    EXPECT_TRUE(capture.contains("cannot open game controller 3", LogLevel::Warning));
}

TEST_F(SdlInputAdapterTest, WindowNoticesAndQuit) {
    // Held when focus goes, so the test also shows that the window event reaches Input's release
    // of all keys.
    adapter.handle(keyEvent(SDL_SCANCODE_RIGHT, true));
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    adapter.handle(focus);
    EXPECT_TRUE(input.focusLost());
    EXPECT_FALSE(input.key(Key::RightArrow));

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The text sits in a fixed array inside the event; SDL_strlcpy stays within its size and ends
    // it with a zero.
    SDL_strlcpy(text.text.text, "ok", sizeof(text.text.text));
    adapter.handle(text);
    EXPECT_EQ(input.text(), "ok");

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    adapter.handle(quit);
    EXPECT_TRUE(input.quitRequested());
}

}  // namespace
}  // namespace engine
