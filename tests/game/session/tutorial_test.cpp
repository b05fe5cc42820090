// The first level's tutorial: which hints show after which of the player's moves, what stays
// hidden until its hint, and the hints naming the control of the device in use, on the
// shipped first level with keyboard, gamepad and on-screen controls.
#include "game/session/tutorial.hpp"

#include "game/characters/character_controller.hpp"
#include "game/meta/home_keys.hpp"
#include "game/session/control_hint.hpp"
#include "game/session/control_names.hpp"
#include "game/localization/localization.hpp"

#include "../headless_game.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "packages/joystick/virtual_joystick.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace game {
namespace {

enum class Move { Walk, FireKey, IceKey, Swap, Jump };

// Six hint objects, both characters, the swap button and the jump button, with the saved
// "tutorial" set before the first frame.
struct TutorialWorld {
    // The saved value is in the store before the tutorial exists, and the tutorial's fields are
    // filled while its object is inactive, so it first runs with everything in place. No field set
    // here points at swapView or jumpButton, though the tests expect both to be hidden; their
    // object names are all that marks them out, so keep those names.
    explicit TutorialWorld(int saved) {
        engine.setStore(store.get());
        store->setInt(home_keys::kTutorial, saved);
        fire = &character<FireController>("Fire", "Player");
        ice = &character<IceController>("Ice", "PlayerIce");
        swap = &engine.createObject("Swap").addComponent<SwapButton>();
        swapView = &engine.createObject("Swap button");
        jumpButton = &engine.createObject("Jump button");
        extra = &engine.createObject("Extra");
        engine::GameObject& holder = engine.createObject("Tutorial");
        holder.setActive(false);
        tutorial = &holder.addComponent<Tutorial>();
        for (int i = 0; i < Tutorial::kSteps; ++i) {
            hints.push_back(&engine.createObject("Hint " + std::to_string(i)));
            tutorial->step.push_back(hints.back());
        }
        tutorial->buttonSwap = swap;
        tutorial->hideObjs = {extra};
        holder.setActive(true);
        engine.step();
    }
    template <typename T>
    T& character(const char* name, const char* tag) {
        // The tag is set before the component is added, so the controller has it from the start.
        engine::GameObject& object = engine.createObject(name);
        object.setTag(tag);
        return object.addComponent<T>();
    }

    // Plays one move to its end in five frames: three with the input held and two after letting
    // go. A swap therefore reads PressedDown, Held, Held, then Released, None. The key flags are
    // not cleared afterwards, so a picked up key stays with the character for the moves that
    // follow.
    void play(Move move) {
        packages::VirtualJoystick& joystick = packages::VirtualJoystick::of(engine);
        switch (move) {
        case Move::Walk: joystick.setScriptedAxis(packages::Axis::Horizontal, 1.0f); break;
        case Move::Jump: joystick.setScriptedAxis(packages::Axis::Jump, 1.0f); break;
        case Move::FireKey: fire->hasKey = true; break;
        case Move::IceKey: ice->hasKey = true; break;
        case Move::Swap: swap->press(); break;
        }
        for (int i = 0; i < 3; ++i) engine.step();
        // Both releases run after every move, also when that control was not used; releasing an
        // idle button leaves it at None.
        joystick.releaseScripted();
        swap->release();
        for (int i = 0; i < 2; ++i) engine.step();
    }
    // Returns the numbers of all active hints, so comparing with a set also catches a hint that
    // should have gone.
    std::set<int> shownHints() const {
        std::set<int> shown;
        for (int i = 0; i < Tutorial::kSteps; ++i) {
            if (hints[static_cast<std::size_t>(i)]->activeSelf()) shown.insert(i);
        }
        return shown;
    }

    // Declared before the engine, so it is destroyed after it: the engine holds a bare pointer to
    // this store.
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    engine::Engine engine;
    FireController* fire = nullptr;
    IceController* ice = nullptr;
    SwapButton* swap = nullptr;
    engine::GameObject* swapView = nullptr;
    engine::GameObject* jumpButton = nullptr;
    engine::GameObject* extra = nullptr;
    Tutorial* tutorial = nullptr;
    std::vector<engine::GameObject*> hints;
};

// The constructor has already run one frame, so these checks see what the tutorial did on
// starting, before any move.
TEST(Tutorial, FirstPlayStartsWithTheMoveHintAndTheControlsHidden) {
    TutorialWorld world(1);
    EXPECT_EQ(world.shownHints(), (std::set<int>{0}));
    EXPECT_FALSE(world.swap->gameObject().activeSelf());
    EXPECT_FALSE(world.swapView->activeSelf());
    EXPECT_FALSE(world.jumpButton->activeSelf());
    EXPECT_FALSE(world.extra->activeSelf());
}

TEST(Tutorial, HintsFollowThePlayersMoves) {
    struct Case {
        const char* name;
        std::vector<Move> moves;
        // The complete set after the last move, not just the newest hint.
        std::set<int> shown;
        bool swapShown;
        bool jumpShown;
    };
    using M = Move;
    // In order, walking replaces hint 0 with 1, the fire key brings 2 and the swap button, the
    // swap brings 3 and the jump button, the jump brings 4, and the second key leaves only 5. A
    // key taken before walking shows 2 beside 0, since only walking ends hint 0. A second key
    // taken before the jump shows 5 beside 3, since that hint still waits for its jump.
    const Case cases[] = {
        {"in order", {M::Walk, M::FireKey, M::Swap, M::Jump, M::IceKey}, {5}, true, true},
        {"walking", {M::Walk}, {1}, false, false},
        {"a key before walking keeps the move hint", {M::FireKey}, {0, 2}, true, false},
        {"swap before any key changes nothing", {M::Walk, M::Swap}, {1}, false, false},
        {"a jump before the swap hint changes nothing", {M::Walk, M::IceKey, M::Jump}, {2}, true, false},
        {"both keys before the jump skip its hint", {M::Walk, M::FireKey, M::Swap, M::IceKey}, {3, 5}, true, true},
        {"a swap waits for the key, then counts", {M::Walk, M::Swap, M::FireKey, M::Swap}, {3}, true, true},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // A new world for each case, since key flags, finished steps and shown controls would
        // carry over.
        TutorialWorld world(1);
        for (Move move : item.moves) world.play(move);
        EXPECT_EQ(world.shownHints(), item.shown);
        EXPECT_EQ(world.swap->gameObject().activeSelf(), item.swapShown);
        EXPECT_EQ(world.swapView->activeSelf(), item.swapShown);
        EXPECT_EQ(world.jumpButton->activeSelf(), item.jumpShown);
        EXPECT_FALSE(world.extra->activeSelf());
    }
}

TEST(Tutorial, AfterTheFirstWinEverythingShowsAndNothingChanges) {
    for (int saved : {2, 0, 7}) {  // 2 once won; anything else but 1 never hides the controls
        SCOPED_TRACE(saved);
        TutorialWorld world(saved);
        // These are the moves that take a first play to hint 5, so an empty set here means the
        // tutorial is off and not merely waiting.
        for (Move move : {Move::Walk, Move::FireKey, Move::Swap, Move::Jump, Move::IceKey}) world.play(move);
        EXPECT_EQ(world.shownHints(), (std::set<int>{}));
        EXPECT_TRUE(world.swap->gameObject().activeSelf());
        EXPECT_TRUE(world.swapView->activeSelf());
        EXPECT_TRUE(world.jumpButton->activeSelf());
        EXPECT_TRUE(world.extra->activeSelf());
        // The steps must not be marked as done either, even though the moves that finish them were
        // made.
        EXPECT_FALSE(world.tutorial->endstep1 || world.tutorial->endstep2 || world.tutorial->endstep5);
    }
}

TEST(ControlHint, NamesTheBoundControlOfTheLastDeviceAndFollowsRebinding) {
    // The last device is kept outside the engine, so a new engine does not clear it. It is reset
    // here and again at the end to keep tests independent of their order.
    resetLastInputDevice();
    engine::Engine engine;
    engine::Input& input = engine::Input::of(engine);
    engine::GameObject& label = engine.createObject("Jump hint");
    // Kept inactive until format and action are set, so the hint does not start with empty fields.
    label.setActive(false);
    engine::Text& text = label.addComponent<engine::Text>();
    ControlHint& hint = label.addComponent<ControlHint>();
    hint.format = "跳跃：{0}";
    hint.action = "jump";
    label.setActive(true);
    // Steps first and begins the next input frame after, so input set before a call is seen by
    // that call's step.
    auto frame = [&] {
        engine.step();
        input.beginFrame();
    };
    frame();
    EXPECT_EQ(text.text, "跳跃：空格");

    input.addGamepad(3, "pad");
    // The button pressed is not the one named: pressing West only makes the pad the last device,
    // and the hint then names the pad's jump button, A.
    input.setGamepadButton(3, engine::GamepadButton::West, true);
    frame();
    EXPECT_EQ(text.text, "跳跃：A");
    input.setGamepadButton(3, engine::GamepadButton::West, false);
    input.setGamepadAxis(3, engine::GamepadAxis::LeftX, 0.1f);  // inside the dead zone: still the pad
    // The key goes down while the stick rests at 0.1, and the keyboard's name is expected: so
    // small a deflection does not take the hint back to the pad.
    input.setKey(engine::Key::J, true);
    frame();
    EXPECT_EQ(text.text, "跳跃：空格");
    // J is still down here, yet touch must win, so a key that is merely held does not keep the
    // keyboard as the last device.
    input.touchDown(1, {100.0f, 100.0f});
    frame();
    EXPECT_EQ(text.text, "跳跃：点跳跃按钮");

    // Answers for one action on one device only. The hint must pick up the new name on the next
    // frame without fresh input, as it does after a rebinding.
    setBindingNameSource([](ControlAction action, InputDevice device) -> std::optional<std::string> {
        if (action == ControlAction::Jump && device == InputDevice::Touch) return std::string("J");
        return std::nullopt;
    });
    frame();
    EXPECT_EQ(text.text, "跳跃：J");
    // An empty source brings the built-in name back. The source is set without an engine, so
    // leaving it in place would change the names in later tests.
    setBindingNameSource({});
    frame();
    EXPECT_EQ(text.text, "跳跃：点跳跃按钮");
    resetLastInputDevice();
}

// An unknown key must give a visible question mark rather than an empty text, which would leave a
// gap in a hint.
TEST(ControlNames, KeyAndButtonNames) {
    struct Case {
        std::string name;
        std::string expected;
    };
    const Case cases[] = {
        {game::keyName(engine::Key::Space), "空格"},    {game::keyName(engine::Key::Q), "Q"},
        {game::keyName(engine::Key::Digit7), "7"},      {game::keyName(engine::Key::F11), "F11"},
        {game::keyName(engine::Key::LeftArrow), "←"},   {game::keyName(engine::Key::Unknown), "?"},
        {game::gamepadButtonName(engine::GamepadButton::South), "A"},
        {game::gamepadButtonName(engine::GamepadButton::North), "Y"},
    };
    for (const Case& item : cases) EXPECT_EQ(item.name, item.expected);
}

// --- the shipped first level ---------------------------------------------------------------

// How one device makes each of the tutorial's moves.
struct Device {
    // Becomes the end of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    InputDevice device;
};

class Forest1Tutorial : public ::testing::TestWithParam<Device> {
protected:
    // Builds the real game for one device. The order matters: the game is made from the assets,
    // the input comes from the game's engine, and frames() needs that input. A skip or a failed
    // assertion here keeps the test body from running, but TearDown still runs, so TearDown must
    // not touch the game.
    void SetUp() override {
        baked = game::testing::bakedAssets();
        if (!baked) GTEST_SKIP() << "no baked assets: build the emberfrost target";
        engine::log::setConsoleLevel(engine::LogLevel::Error);
        resetLastInputDevice();
        assets.emplace(*baked);
        game.emplace(*assets);
        ASSERT_EQ(game->error(), "");
        ASSERT_TRUE(game->start("Forest1"));
        input = &engine::Input::of(game->engine());
        if (GetParam().device == InputDevice::Gamepad) input->addGamepad(1, "pad");
        frames(2);
    }
    void TearDown() override { resetLastInputDevice(); }

    // Input is fed between frames, as the front end does: after one frame's input began and
    // before the engine runs it.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            game->engine().step();
            input->beginFrame();
        }
    }
    // The second argument lets the search find inactive objects too, which the checks on hidden
    // buttons and hints rely on.
    engine::GameObject& object(std::string_view name) {
        engine::GameObject* found = game->engine().activeScene().find(name, true);
        EXPECT_TRUE(found) << name;
        return *found;
    }
    // The text sits on the hint's first child, not on the hint object itself.
    std::string hintText(int step) {
        engine::GameObject& hint = object("Hint " + std::to_string(step));
        return hint.transform().children().front()->gameObject().getComponent<engine::Text>()->text;
    }
    // Looks at the whole hierarchy, so a hint under an inactive parent counts as hidden even if
    // its own flag is on.
    bool shown(int step) { return object("Hint " + std::to_string(step)).activeInHierarchy(); }
    engine::Vec2 centreOf(std::string_view name) {
        engine::Rect r = object(name).getComponent<engine::RectTransform>()->screenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // Builds the expected name for the device under test with the game's own naming and
    // translation, so one test body serves all three devices.
    std::string named(ControlAction action) { return translate(controlName(action, GetParam().device)); }

    // A touch of the device that moves nothing, so the hints see the device before it acts.
    void touchDevice() {
        switch (GetParam().device) {
        case InputDevice::Keyboard: input->setKey(engine::Key::LeftShift, true); break;
        case InputDevice::Gamepad: input->setGamepadButton(1, engine::GamepadButton::LeftShoulder, true); break;
        case InputDevice::Touch: input->touchDown(9, {640.0f, 400.0f}); break;
        }
        frames(1);
        input->setKey(engine::Key::LeftShift, false);
        if (GetParam().device == InputDevice::Gamepad) input->setGamepadButton(1, engine::GamepadButton::LeftShoulder, false);
        if (GetParam().device == InputDevice::Touch) input->touchUp(9, {640.0f, 400.0f});
        frames(1);
    }
    void holdRight(bool down) {
        switch (GetParam().device) {
        case InputDevice::Keyboard: input->setKey(engine::Key::RightArrow, down); break;
        case InputDevice::Gamepad: input->setGamepadAxis(1, engine::GamepadAxis::LeftX, down ? 1.0f : 0.0f); break;
        case InputDevice::Touch: {
            const engine::Vec2 stick = centreOf("Move stick");
            if (down) {
                input->touchDown(1, stick);
                // The stick needs a frame to catch the finger at its centre before the drag of 80
                // to the right can count as a push. With touch, starting to walk therefore takes
                // one frame more than with the other devices.
                frames(1);
                input->touchMove(1, {stick.x + 80.0f, stick.y});
            } else {
                input->touchUp(1, {stick.x + 80.0f, stick.y});
            }
            break;
        }
        }
    }
    // Held for a few frames: the swap reads Held from the second frame of a press.
    void press(ControlAction action) {
        // Anything other than Jump is played as a swap, so a new action needs its own branch here.
        const bool jump = action == ControlAction::Jump;
        switch (GetParam().device) {
        case InputDevice::Keyboard: input->setKey(jump ? engine::Key::Space : engine::Key::Tab, true); break;
        case InputDevice::Gamepad:
            input->setGamepadButton(1, jump ? engine::GamepadButton::South : engine::GamepadButton::West, true);
            break;
        case InputDevice::Touch: input->touchDown(2, centreOf(jump ? "Jump button" : "Swap button")); break;
        }
        frames(4);
        input->setKey(engine::Key::Space, false);
        input->setKey(engine::Key::Tab, false);
        if (GetParam().device == InputDevice::Gamepad) {
            input->setGamepadButton(1, engine::GamepadButton::South, false);
            input->setGamepadButton(1, engine::GamepadButton::West, false);
        }
        // The finger is lifted at the button it pressed, looked up by the same name as before.
        if (GetParam().device == InputDevice::Touch) input->touchUp(2, centreOf(jump ? "Jump button" : "Swap button"));
        frames(30);
    }

    std::optional<std::filesystem::path> baked;
    // Declared before the game that is built from it, so it is destroyed after the game.
    std::optional<engine::Resources> assets;
    std::optional<game::testing::HeadlessGame> game;
    engine::Input* input = nullptr;
};

TEST_P(Forest1Tutorial, TheControlsOfTheDeviceInUseFinishTheHints) {
    ASSERT_TRUE(shown(0));
    EXPECT_FALSE(object("Swap button").activeInHierarchy());
    EXPECT_FALSE(object("Jump button").activeInHierarchy());
    // Without this the first hint could still name the default device, as nothing has been pressed
    // yet.
    touchDevice();
    EXPECT_NE(hintText(0).find(named(ControlAction::Move)), std::string::npos) << hintText(0);

    holdRight(true);
    FireController& fire = *FireController::instance();
    // Walks right until the fire key is picked up, giving up after 600 frames. The loop can end
    // either way, so the flag is asserted below before the hints are judged.
    for (int i = 0; i < 600 && !fire.hasKey; ++i) frames(1);
    holdRight(false);
    frames(30);
    ASSERT_TRUE(fire.hasKey);
    EXPECT_FALSE(shown(0));
    // Hint 1 came with the walk and is already over, because the key it waits for has been taken.
    EXPECT_FALSE(shown(1));
    ASSERT_TRUE(shown(2));
    EXPECT_TRUE(object("Swap button").activeInHierarchy());
    EXPECT_NE(hintText(2).find(named(ControlAction::Swap)), std::string::npos) << hintText(2);

    // Hint 2 ends only with a swap made through the device's real control; that also uncovers the
    // jump button, which the touch run has to press next.
    press(ControlAction::Swap);
    EXPECT_FALSE(shown(2));
    ASSERT_TRUE(shown(3));
    EXPECT_TRUE(object("Jump button").activeInHierarchy());
    EXPECT_NE(hintText(3).find(named(ControlAction::Jump)), std::string::npos) << hintText(3);

    press(ControlAction::Jump);
    EXPECT_FALSE(shown(3));
    EXPECT_TRUE(shown(4));
}

// Runs the whole walkthrough once per device and names each run after it.
INSTANTIATE_TEST_SUITE_P(Devices, Forest1Tutorial,
                         ::testing::Values(Device{"keyboard", InputDevice::Keyboard}, Device{"gamepad", InputDevice::Gamepad},
                                           Device{"touch", InputDevice::Touch}),
                         [](const ::testing::TestParamInfo<Device>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace game
