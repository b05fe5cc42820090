/*
 * Translates SDL events into calls on an Input object and owns the game controllers it has opened.
 * pollEvents drains SDL's queue and passes each event to handle, which converts key codes,
 * buttons, axes and coordinates before feeding them in. Input::beginFrame clears the presses and
 * releases of the frame, so it has to come before pollEvents, not after it. Positions go through
 * toScreen, which depends on the window size or the fixed logical screen set here. Controllers are
 * opened and closed as devices come and go, and the rest are closed by the destructor.
 */
#include "engine/input/sdl_input_adapter.hpp"

#include "engine/core/log.hpp"

#include <SDL.h>

#include <algorithm>

namespace engine {
namespace {

Key keyFromScancode(SDL_Scancode code) {
    // This and the next two ranges rely on SDL's codes and the Key values both running without
    // gaps in the same order; inserting a Key inside one of them would shift every key after it.
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
    }
    // SDL places 0 after 9 rather than before 1, so the range covers 1 to 9 and 0 has its own case
    // below.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDL_SCANCODE_1));
    }
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
    }
    switch (code) {
    case SDL_SCANCODE_0: return Key::Digit0;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN: return Key::Enter;
    case SDL_SCANCODE_KP_ENTER: return Key::KeypadEnter;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_AC_BACK: return Key::Escape;  // the device back key where there is one
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_DELETE: return Key::Delete;
    case SDL_SCANCODE_INSERT: return Key::Insert;
    case SDL_SCANCODE_HOME: return Key::Home;
    case SDL_SCANCODE_END: return Key::End;
    case SDL_SCANCODE_PAGEUP: return Key::PageUp;
    case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
    case SDL_SCANCODE_LEFT: return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT: return Key::RightArrow;
    case SDL_SCANCODE_UP: return Key::UpArrow;
    case SDL_SCANCODE_DOWN: return Key::DownArrow;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftControl;
    case SDL_SCANCODE_RCTRL: return Key::RightControl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_RALT: return Key::RightAlt;
    case SDL_SCANCODE_MINUS: return Key::Minus;
    case SDL_SCANCODE_EQUALS: return Key::Equals;
    case SDL_SCANCODE_LEFTBRACKET: return Key::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return Key::RightBracket;
    case SDL_SCANCODE_BACKSLASH: return Key::Backslash;
    case SDL_SCANCODE_SEMICOLON: return Key::Semicolon;
    case SDL_SCANCODE_APOSTROPHE: return Key::Quote;
    case SDL_SCANCODE_COMMA: return Key::Comma;
    case SDL_SCANCODE_PERIOD: return Key::Period;
    case SDL_SCANCODE_SLASH: return Key::Slash;
    case SDL_SCANCODE_GRAVE: return Key::Backquote;
    // Keys without a counterpart become Unknown, which Input::setKey ignores.
    default: return Key::Unknown;
    }
}

// Returns false and leaves out untouched for buttons with no counterpart, such as the side buttons
// of a mouse; the caller then drops the event.
bool mouseButtonFromSdl(Uint8 button, MouseButton& out) {
    switch (button) {
    case SDL_BUTTON_LEFT: out = MouseButton::Left; return true;
    case SDL_BUTTON_MIDDLE: out = MouseButton::Middle; return true;
    case SDL_BUTTON_RIGHT: out = MouseButton::Right; return true;
    default: return false;
    }
}

// SDL's letters stand for places on the pad, so A becomes South and Y becomes North. As with the
// mouse, false means the button has no counterpart.
bool padButtonFromSdl(Uint8 button, GamepadButton& out) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: out = GamepadButton::South; return true;
    case SDL_CONTROLLER_BUTTON_B: out = GamepadButton::East; return true;
    case SDL_CONTROLLER_BUTTON_X: out = GamepadButton::West; return true;
    case SDL_CONTROLLER_BUTTON_Y: out = GamepadButton::North; return true;
    case SDL_CONTROLLER_BUTTON_BACK: out = GamepadButton::Back; return true;
    case SDL_CONTROLLER_BUTTON_GUIDE: out = GamepadButton::Guide; return true;
    case SDL_CONTROLLER_BUTTON_START: out = GamepadButton::Start; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: out = GamepadButton::LeftStick; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: out = GamepadButton::RightStick; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = GamepadButton::LeftShoulder; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = GamepadButton::RightShoulder; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = GamepadButton::DPadUp; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = GamepadButton::DPadDown; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = GamepadButton::DPadLeft; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = GamepadButton::DPadRight; return true;
    default: return false;
    }
}

// SDL's raw range is -32768 ... 32767 with y positive down; ours is -1 ... 1 with y up.
void feedAxis(Input& input, const SDL_ControllerAxisEvent& event) {
    // Dividing by 32767 makes full positive travel exactly 1, but -32768 comes out slightly below
    // -1, which the clamp corrects.
    const float value = std::clamp(static_cast<float>(event.value) / 32767.0f, -1.0f, 1.0f);
    switch (event.axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: input.setGamepadAxis(event.which, GamepadAxis::LeftX, value); break;
    // Only the two vertical stick axes are negated: SDL reports a stick pushed up as negative, and
    // after the flip up is positive. Triggers rest at 0 and grow to 1, so they pass through
    // unchanged.
    case SDL_CONTROLLER_AXIS_LEFTY: input.setGamepadAxis(event.which, GamepadAxis::LeftY, -value); break;
    case SDL_CONTROLLER_AXIS_RIGHTX: input.setGamepadAxis(event.which, GamepadAxis::RightX, value); break;
    case SDL_CONTROLLER_AXIS_RIGHTY: input.setGamepadAxis(event.which, GamepadAxis::RightY, -value); break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: input.setGamepadAxis(event.which, GamepadAxis::LeftTrigger, value); break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: input.setGamepadAxis(event.which, GamepadAxis::RightTrigger, value); break;
    default: break;
    }
}

}  // namespace

SdlInputAdapter::SdlInputAdapter(Input& input) : m_input(&input) {}

SdlInputAdapter::~SdlInputAdapter() {
    for (const OpenController& controller : m_controllers) {
        // SDL frees its controllers when its subsystem shuts down, so the adapter has to be
        // destroyed before that for these handles to be valid.
        SDL_GameControllerClose(static_cast<SDL_GameController*>(controller.handle));
    }
}

void SdlInputAdapter::setWindowSize(int width, int height) {
    // An empty size is ignored, so finger positions, which are multiplied by it, do not all
    // collapse onto zero.
    if (width <= 0 || height <= 0) return;
    m_width = width;
    m_height = height;
}

void SdlInputAdapter::useLogicalScreen(int width, int height) {
    if (width <= 0 || height <= 0) return;
    m_width = width;
    m_height = height;
    // From now on window resizes no longer change the stored size, and toScreen flips y.
    m_logical = true;
}

Vec2 SdlInputAdapter::toScreen(float x, float y) const {
    // The logical screen counts y from the bottom: with a height of 600, an SDL y of 100 becomes
    // 500. Without it the coordinates pass through with y counted from the top.
    return m_logical ? Vec2{x, static_cast<float>(m_height) - y} : Vec2{x, y};
}

void SdlInputAdapter::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) handle(event);
}

void SdlInputAdapter::handle(const SDL_Event& event) {
    Input& input = *m_input;
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Auto-repeat is dropped, so holding a key gives one press. Scancodes name the place on
        // the keyboard, not the letter printed there, so bindings keep their position on other
        // layouts; typed characters arrive through SDL_TEXTINPUT instead.
        if (event.key.repeat == 0) input.setKey(keyFromScancode(event.key.keysym.scancode), event.type == SDL_KEYDOWN);
        break;
    case SDL_TEXTINPUT: input.addText(event.text.text); break;
    case SDL_MOUSEMOTION:
        // SDL can also report a finger as a mouse. Skipping those events here, and for buttons and
        // the wheel below, keeps one touch from acting as both.
        if (event.motion.which != SDL_TOUCH_MOUSEID) {
            input.setMousePosition(toScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        MouseButton button{};
        if (event.button.which == SDL_TOUCH_MOUSEID || !mouseButtonFromSdl(event.button.button, button)) break;
        // The position is set before the button, so a click is seen where it happened even if no
        // motion event came first.
        input.setMousePosition(toScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
        input.setMouseButton(button, event.type == SDL_MOUSEBUTTONDOWN);
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
        // With flipped scrolling SDL reports the opposite sign; multiplying by -1 restores the
        // usual direction, so a delta of -1 becomes 1.
        const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        input.addMouseWheel({event.wheel.preciseX * flip, event.wheel.preciseY * flip});
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // The reverse case: touches that SDL makes up from the mouse are skipped, since the mouse
        // events already cover them.
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        // SDL gives finger positions as fractions of the window, so they are scaled up first: 0.25
        // across a width of 800 is 200. The scaling has to come before toScreen, which subtracts y
        // from the height.
        const Vec2 pixels = toScreen(event.tfinger.x * static_cast<float>(m_width), event.tfinger.y * static_cast<float>(m_height));
        const auto id = static_cast<std::int64_t>(event.tfinger.fingerId);
        if (event.type == SDL_FINGERDOWN) input.touchDown(id, pixels);
        else if (event.type == SDL_FINGERMOTION) input.touchMove(id, pixels);
        else input.touchUp(id, pixels);
        break;
    }
    // The same field means two things: on arrival it is a device index, on removal an instance id.
    // That is why openController looks up the id itself while closeController takes it directly.
    case SDL_CONTROLLERDEVICEADDED: openController(event.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: closeController(event.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        GamepadButton button{};
        if (padButtonFromSdl(event.cbutton.button, button)) {
            input.setGamepadButton(event.cbutton.which, button, event.type == SDL_CONTROLLERBUTTONDOWN);
        }
        break;
    }
    case SDL_CONTROLLERAXISMOTION: feedAxis(input, event.caxis); break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // A logical screen keeps its own size, but Input is told the real window size in
            // either case.
            if (!m_logical) setWindowSize(event.window.data1, event.window.data2);
            input.notifyResize(event.window.data1, event.window.data2);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: input.setFocus(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: input.setFocus(false); break;
        default: break;
        }
        break;
    case SDL_QUIT: input.requestQuit(); break;
    default: break;
    }
}

void SdlInputAdapter::openController(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        log::warn("Input: cannot open game controller {}: {}", deviceIndex, SDL_GetError());
        return;
    }
    // The device index can change as pads come and go, while the instance id stays with this
    // connection. Button, axis and removal events carry the id, so it is the one stored and passed
    // to Input.
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    const bool alreadyOpen = std::any_of(m_controllers.begin(), m_controllers.end(),
                                         [id](const OpenController& c) { return c.id == id; });
    if (alreadyOpen) {
        // SDL counts opens; give back the extra one so removal closes it for good.
        SDL_GameControllerClose(controller);
        return;
    }
    // From here the adapter owns one open on this handle, which is given back by closeController
    // or by the destructor.
    m_controllers.push_back({id, controller});
    const char* name = SDL_GameControllerName(controller);
    // SDL may have no name for a controller, and building a std::string from a null pointer is not
    // allowed, so a general word stands in.
    m_input->addGamepad(id, name != nullptr ? name : "gamepad");
}

void SdlInputAdapter::closeController(int id) {
    auto it = std::find_if(m_controllers.begin(), m_controllers.end(), [id](const OpenController& c) { return c.id == id; });
    if (it != m_controllers.end()) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(it->handle));
        // The entry is removed along with the close, so the destructor does not close the same
        // handle again.
        m_controllers.erase(it);
    }
    // Called even when the id was not in the list; Input::removeGamepad returns quietly for ids it
    // does not know.
    m_input->removeGamepad(id);
}

int SdlInputAdapter::addControllerMappings(const std::filesystem::path& file) {
    const int added = SDL_GameControllerAddMappingsFromFile(file.c_str());
    if (added < 0) log::warn("Input: cannot read controller mappings {}: {}", file.string(), SDL_GetError());
    // The count of added mappings is handed back as SDL gave it, so a negative result tells the
    // caller that reading failed, while 0 means that nothing new was added.
    return added;
}

}  // namespace engine
