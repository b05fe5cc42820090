// The WidgetsDemo scene driven like a player would: it loads cleanly, the panel button fades
// the panel in (while paused too) and the panel then catches clicks, the list scrolls by
// dragging, an item click reports the level, and the volume label follows the slider.
#include "engine/anim/anim_registration.hpp"
#include "engine/anim/animation_system.hpp"
#include "engine/audio/audio_components.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/io/resources.hpp"
#include "engine/io/scene_file.hpp"
#include "engine/render/render_components.hpp"
#include "engine/ui/fading_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_registration.hpp"
#include "engine/ui/ui_system.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Loads the scene from the project's own resources and steps the engine with no render system, so
// the checks work on component state and screen rectangles, not on pixels.
class WidgetsDemo : public ::testing::Test {
protected:
    WidgetsDemo() : resources(*Resources::locateRoot(std::nullopt, "/nonexistent")) {
        // The component types are registered before the scene is loaded, since the loader has to
        // create them from the scene file.
        registerRenderComponents(engine.registry());
        registerAudioComponents(engine.registry());
        registerAnimationComponents(engine.registry());
        registerUiComponents(engine.registry());
        engine.addSystem<AnimationSystem>(resources);
        std::string error;
        EXPECT_TRUE(loader.addBuildScenes(error)) << error;
        EXPECT_TRUE(engine.loadScene("WidgetsDemo"));
        // One frame is run after loading so that the components have started before a test looks
        // at them.
        frame();
    }
    void frame() {
        engine.step();
        input.beginFrame();
    }
    // Looks the object up and reads its rectangle anew on each call, so it gives the right point
    // after scrolling has moved an item. An unknown name fails the test and gives a default point;
    // an object that is found must have a RectTransform.
    Vec2 centreOf(std::string_view name) {
        GameObject* object = engine.find(name);
        EXPECT_TRUE(object) << name;
        if (!object) return {};
        Rect r = object->getComponent<RectTransform>()->screenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // The button goes down in one frame and up in the next, both at the same point, so nothing
    // here can be taken for a drag.
    void click(Vec2 at) {
        input.setMousePosition(at);
        input.setMouseButton(MouseButton::Left, true);
        frame();
        input.setMouseButton(MouseButton::Left, false);
        frame();
    }
    template <typename T>
    T& component(std::string_view name) {
        // The object must exist and carry the component, because a reference is returned straight
        // away. It stays useful while the test goes on, as with the popup, whose alpha is read
        // again after each fade.
        GameObject* object = engine.find(name);
        EXPECT_TRUE(object) << name;
        return *object->getComponent<T>();
    }

    // Declared before the engine so that messages logged while the scene loads are captured too;
    // the test checks them first.
    LogCapture capture;
    Engine engine;
    Input& input = Input::of(engine);
    UiSystem& ui = engine.addSystem<UiSystem>(engine);
    Resources resources;
    SceneFileLoader loader{engine, resources};
};

TEST_F(WidgetsDemo, PlayedThroughItsWidgets) {
    EXPECT_EQ(engine.activeScene().name(), "WidgetsDemo");
    EXPECT_FALSE(capture.contains("unknown", LogLevel::Warning));
    EXPECT_EQ(capture.count(LogLevel::Error), 0u);

    // A time scale of zero is the pause. The popup must still reach full alpha, so its fade cannot
    // depend on scaled time.
    engine.time().setTimeScale(0.0f);
    auto& popup = component<FadingGroup>("Popup");
    EXPECT_FLOAT_EQ(popup.alpha, 0.0f);
    click(centreOf("Show panel"));
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_FLOAT_EQ(popup.alpha, 1.0f);
    // Brings the rectangles up to date before the raycast, which is called directly here and not
    // as part of a frame.
    ui.layout();
    Graphic* front = ui.raycast(centreOf("Show panel"));  // the panel is in front
    ASSERT_TRUE(front);
    // Searching backwards from position 0 can match at the start alone, so this tests for a
    // prefix. A child whose name begins with "Popup" passes as well as the panel itself.
    EXPECT_EQ(front->gameObject().name().rfind("Popup", 0), 0u) << front->gameObject().name();
    click(centreOf("Close"));
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_FLOAT_EQ(popup.alpha, 0.0f);
    engine.time().setTimeScale(1.0f);

    // Drag the list up by 100 pixels, then pick the item now under the first row.
    auto& content = component<RectTransform>("Content");
    Vec2 start = centreOf("Level 3");
    input.setMousePosition(start);
    input.setMouseButton(MouseButton::Left, true);
    frame();
    // The offsets are measured from the starting point, not from one another, so the pointer ends
    // 120 above it. The list is expected to move 100, which is 120 less the 20 of the first move
    // that begins the drag.
    for (float dy : {20.0f, 60.0f, 120.0f}) {
        input.setMousePosition(start + Vec2{0, dy});
        frame();
    }
    input.setMouseButton(MouseButton::Left, false);
    frame();
    EXPECT_FLOAT_EQ(content.anchoredPosition.y, 100.0f);
    // Zero means that the status still begins with its hint about dragging: letting go of the
    // button after a drag must not count as a click on the item below.
    EXPECT_EQ(component<Text>("Status").text.find("拖动"), 0u);  // the drag clicked nothing
    // The centre is worked out again here, after the scroll, so the click lands where the item is
    // now.
    click(centreOf("Level 4"));
    EXPECT_NE(component<Text>("Status").text.find("level 4"), std::string::npos);

    Rect track = component<RectTransform>("Volume").screenRect();
    // The click lands at 80% of the track's width. The check asks for more than 70 to leave room
    // for how the track's length maps to the value.
    click({track.x + track.width * 0.8f, track.y + track.height / 2});
    auto& volume = component<Slider>("Volume");
    EXPECT_GT(volume.value, 70.0f);
    // The label shows whole numbers with the fraction cut off, not rounded, so 79.6 would read 79.
    EXPECT_EQ(component<Text>("Volume value").text, std::to_string(static_cast<int>(volume.value)));
    click(centreOf("Reset volume"));
    EXPECT_FLOAT_EQ(volume.value, 50.0f);
    EXPECT_EQ(component<Text>("Volume value").text, "50");
}

}  // namespace
}  // namespace engine
