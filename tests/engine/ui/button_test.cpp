// Buttons: press, release and click with their order, bindings by name with arguments,
// C++ listeners that outlive their owner, interactable off, and the game paused.
#include "ui_fixture.hpp"

#include "engine/core/field_codec.hpp"
#include "engine/core/log.hpp"
#include "engine/io/resources.hpp"
#include "engine/io/scene_file.hpp"
#include "engine/ui/fading_group.hpp"

#include <string>
#include <vector>

namespace engine::testing {
namespace {

// Records each call as text, in order, so a test can compare names and arguments in one go. The
// three methods cover an int, a string and no argument.
class Door : public Component {
public:
    std::vector<std::string> calls;
    void open(int how) { calls.push_back("Open " + std::to_string(how)); }
    void label(const std::string& text) { calls.push_back("Label " + text); }
    void ping() { calls.push_back("Ping"); }
};

// Gives each test one OK button whose three listeners append to a shared event list. The order in
// that list is what the tests compare. Door is registered by name here because both the bindings
// and the scene loader look up its operations that way.
class Buttons : public UiFixture {
protected:
    Buttons() {
        engine.registry()
            .add<Door>("Door")
            .operation("Open", &Door::open)
            .operation("Label", &Door::label)
            .operation("Ping", &Door::ping);
        // Covers x 100 to 300 and y 100 to 180, so (150, 120) is a hit, while (600, 600) and (900,
        // 130) miss.
        ok = &button("OK", {100, 100, 200, 80});
        ok->onPress.addListener(ok, std::function<void()>([this] { events.push_back("press"); }));
        ok->onRelease.addListener(ok, std::function<void()>([this] { events.push_back("release"); }));
        ok->onClick.addListener(ok, std::function<void()>([this] { events.push_back("click"); }));
    }
    Button* ok = nullptr;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(Buttons, PressReleaseClickAndReleaseElsewhere) {
    press({150, 120});
    EXPECT_EQ(events, Events{"press"});
    EXPECT_EQ(ok->currentState(), Selectable::State::Pressed);
    release({150, 120});
    // Release comes before click, and both follow from the one pointer release.
    EXPECT_EQ(events, (Events{"press", "release", "click"}));

    events.clear();
    press({150, 120});
    release({600, 600});  // moved off: the release still comes, the click does not
    EXPECT_EQ(events, (Events{"press", "release"}));

    events.clear();
    press({600, 600});  // a press elsewhere and a release over the button is no click
    release({150, 120});
    EXPECT_TRUE(events.empty());
}

TEST_F(Buttons, NotInteractableDoesNothingAndStillBlocks) {
    // Covers the whole of OK, so a click that fell through the disabled button at (150, 120) would
    // raise belowClicks.
    Button& below = button("Below", {0, 0, 1280, 720});
    ok->transform().setAsLastSibling();  // OK stays on top
    int belowClicks = 0;
    below.onClick.addListener(&below, std::function<void()>([&] { ++belowClicks; }));

    ok->interactable = false;
    click({150, 120});
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(belowClicks, 0);
    EXPECT_EQ(ok->currentState(), Selectable::State::Disabled);

    // A group above can switch interaction off too.
    ok->interactable = true;
    // Sits on the canvas object, an ancestor of the button. The button's own flag is true again at
    // this point, so only the group can be stopping the click.
    auto& group = canvasObject->addComponent<FadingGroup>();
    group.interactable = false;
    click({150, 120});
    EXPECT_TRUE(events.empty());
    group.interactable = true;
    click({150, 120});
    // The list was still empty before this click, so the exact match also proves that the two
    // blocked clicks left nothing behind to be delivered late.
    EXPECT_EQ(events, (Events{"press", "release", "click"}));
}

TEST_F(Buttons, BindingsCallOperationsByNameAndSkipDestroyedTargets) {
    GameObject& doorObject = engine.createObject("Door");
    Door& door = doorObject.addComponent<Door>();
    // Bindings run in list order. The last member is true where an argument is supplied and false
    // for Ping, which takes none.
    ok->onClick.bindings.push_back({&doorObject, "Open", OperationArgument(3), true});
    ok->onClick.bindings.push_back({&doorObject, "Label", OperationArgument(std::string("hi")), true});
    ok->onClick.bindings.push_back({&doorObject, "Ping", {}, false});
    click({150, 120});
    EXPECT_EQ(door.calls, (Events{"Open 3", "Label hi", "Ping"}));

    engine.destroy(&doorObject);
    // Running a frame first means the click meets a target that is already removed, not one still
    // waiting for it. From here on doorObject and door must not be used.
    frame();
    LogCapture capture;
    click({150, 120});  // the target is gone: skipped, no warning
    EXPECT_EQ(capture.count(LogLevel::Warning), 0u);
    // The plain listener still runs, so skipped bindings do not cut the click short. Had it been
    // lost, the last entry would be "release".
    EXPECT_EQ(events.back(), "click");
}

TEST_F(Buttons, ListenersOfDestroyedOwnersAreSkipped) {
    GameObject& owner = engine.createObject("Listener");
    int calls = 0;
    // The owner is a separate object from the button, so the button stays alive and clickable
    // after the owner is destroyed. Only the listener's tie to its owner can keep the count at 1.
    ok->onClick.addListener(&owner, std::function<void()>([&] { ++calls; }));
    click({150, 120});
    EXPECT_EQ(calls, 1);
    engine.destroy(&owner);
    frame();
    click({150, 120});
    EXPECT_EQ(calls, 1);
}

TEST_F(Buttons, WorksWhileTheGameIsPaused) {
    // A scale of zero stops scaled game time, so a press or click that waited for it to advance
    // would never arrive.
    engine.time().setTimeScale(0.0f);
    click({150, 120});
    EXPECT_EQ(events, (Events{"press", "release", "click"}));
}

TEST_F(Buttons, HoverHighlightsThroughAChildGraphic) {
    // Placed relative to the button, the label covers x 120 to 170 and y 120 to 140. The pointer
    // at (130, 130) therefore meets the child first, and the button highlights only if the hover
    // is passed up to it.
    image("Label", {20, 20, 50, 20}, &ok->gameObject());
    mouseTo({130, 130});  // over the label, a child of the button
    EXPECT_EQ(ok->currentState(), Selectable::State::Highlighted);
    // The tint is checked on the button's own graphic, although the pointer is over the label.
    EXPECT_EQ(ok->graphic()->stateTint(), ok->highlightedColor);
    mouseTo({900, 130});
    EXPECT_EQ(ok->currentState(), Selectable::State::Normal);
}

TEST_F(Buttons, DisablingAHeldButtonReleasesIt) {
    press({150, 120});
    ok->setEnabled(false);
    // Disabling sends the release at once, without a click, so that whatever a listener began on
    // press is also ended.
    EXPECT_EQ(events, (Events{"press", "release"}));
    release({150, 120});
    // The real pointer release afterwards must add neither a second release nor a click.
    EXPECT_EQ(events, (Events{"press", "release"}));
}

TEST_F(Buttons, SceneFileBindings) {
    Resources resources(std::filesystem::temp_directory_path());
    SceneFileLoader loader(engine, resources);
    // Wraps the given onClick JSON in a complete scene holding a door, a canvas and a button, so
    // the cases differ only in that one field. The text goes to the loader directly and no scene
    // file is written.
    auto load = [&](const std::string& onClick, std::string& error) {
        std::string text = R"({ "objects": [
            { "id": "door", "name": "Door", "components": [ { "type": "Door" } ] },
            { "id": "canvas", "name": "Canvas", "components": [ { "type": "Canvas" } ] },
            { "id": "b", "name": "B", "parent": "canvas", "components": [
                { "type": "RectTransform", "fields": { "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                                       "anchoredPosition": [500, 500], "sizeDelta": [100, 50] } },
                { "type": "Image" },
                { "type": "Button", "fields": { "onClick": )" + onClick + R"( } } ] } ] })";
        Scene scene(engine, "Test", -1, Scene::Kind::Regular);
        return loader.buildScene("scenes/Test.scene.json", text, scene, error);
    };
    struct Case {
        const char* onClick;
        const char* error;  // empty: loads
    };
    // Open takes an int, yet 2.5 is accepted at load time, since the loader asks only for a
    // number. The failing cases cover missing keys, an unknown target id, a wrong argument type,
    // an unknown key and an object in place of the list.
    const Case cases[] = {
        {R"([ { "target": "door", "operation": "Open", "argument": 2 } ])", ""},
        {R"([ { "target": "door", "operation": "Open", "argument": 2.5 } ])", ""},
        {R"([ { "target": "door" } ])", "operation: missing"},
        {R"([ { "operation": "Open" } ])", "target: missing"},
        {R"([ { "target": "nowhere", "operation": "Open" } ])", "target: no object with id \"nowhere\""},
        {R"([ { "target": "door", "operation": "Open", "argument": [1] } ])", "argument: expected a number"},
        {R"([ { "target": "door", "operation": "Open", "extra": 1 } ])", "unknown key 'extra'"},
        {R"({ "target": "door" })", "expected a list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.onClick);
        std::string error;
        bool loaded = load(c.onClick, error);
        if (*c.error == '\0') {
            EXPECT_TRUE(loaded) << error;
        } else {
            EXPECT_FALSE(loaded);
            // Looks for the expected text anywhere in the message, so the loader is free to put
            // the location of the fault around it.
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

}  // namespace
}  // namespace engine::testing
