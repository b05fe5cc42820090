/*
 * Builds a running engine in the constructor and gives tests three kinds of helper: making
 * widgets, feeding input and reading the picture. The widget helpers build on one another, from
 * element through image to button, so they share the same bottom left placement. The input helpers
 * set the state of the mouse or a key and then call frame, which lets the engine react to it.
 * Drawing is separate: drawn renders and reads back the pixels without stepping the engine.
 */
#pragma once
// A headless engine with a software render target, the UI system and a canvas covering the
// 1280x720 screen, plus helpers that build widgets at screen rectangles and drive the mouse,
// fingers and keys frame by frame.
#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/image.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_registration.hpp"
#include "engine/ui/ui_system.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace engine::testing {

class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        registerUiComponents(engine.registry());
        std::string error;
        // An EXPECT is used because the ASSERT macros return from the function, which a
        // constructor does not allow. A failure is recorded and the set-up goes on.
        EXPECT_TRUE(render.useSoftwareTarget(error)) << error;
        GameObject& view = engine.createObject("Main Camera");
        view.setTag(std::string(kMainCameraTag));
        view.transform().setPosition({0.0f, 0.0f, -10.0f});
        camera = &view.addComponent<Camera>();
        // Black lets a test take a bright pixel as something the UI has drawn.
        camera->backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
        canvasObject = &engine.createObject("Canvas");
        canvas = &canvasObject->addComponent<Canvas>();
    }

    /// An object under `parent` (the canvas by default) pinned to the bottom left of its
    /// parent, covering `rect` (in the parent's units).
    GameObject& element(std::string name, Rect rect, GameObject* parent = nullptr) {
        // Without a parent the element goes on the canvas, which the constructor has already made
        // by the time a test can call this.
        GameObject& object = engine.createObject(std::move(name), parent ? parent : canvasObject);
        auto& layout = object.addComponent<RectTransform>();
        layout.pin({0.0f, 0.0f}, {rect.x, rect.y}, {rect.width, rect.height});
        return object;
    }
    UiImage& image(std::string name, Rect rect, GameObject* parent = nullptr, Color color = {1, 1, 1, 1}) {
        auto& graphic = element(std::move(name), rect, parent).addComponent<UiImage>();
        graphic.color = color;
        return graphic;
    }
    Button& button(std::string name, Rect rect, GameObject* parent = nullptr) {
        // The button goes on the same object as its image, so moving or hiding that object affects
        // both.
        UiImage& face = image(std::move(name), rect, parent);
        return face.gameObject().addComponent<Button>();
    }

    // --- input, one engine frame each ---------------------------------------------------
    void frame() {
        // The step comes first so that the engine sees the input the test has just set; beginFrame
        // then gets the input ready for the next one.
        engine.step();
        input.beginFrame();
    }
    void mouseTo(Vec2 at) {
        input.setMousePosition(at);
        frame();
    }
    void press(Vec2 at) {
        input.setMousePosition(at);
        input.setMouseButton(MouseButton::Left, true);
        frame();
    }
    void release(Vec2 at) {
        input.setMousePosition(at);
        input.setMouseButton(MouseButton::Left, false);
        frame();
    }
    void click(Vec2 at) {
        // Press and release fall in separate frames, so a click takes two engine steps.
        press(at);
        release(at);
    }
    void tapKey(Key key) {
        input.setKey(key, true);
        frame();
        input.setKey(key, false);
        frame();
    }

    Image drawn() {
        render.drawFrame();
        std::optional<Image> pixels = render.readPixels();
        EXPECT_TRUE(pixels.has_value());
        // If reading back fails, the test is marked as failed and gets an empty image, instead of
        // an optional with no value being dereferenced.
        return pixels ? *pixels : Image{};
    }

public:
    // Public and static so that tests which set up their own engine, without deriving from this
    // class, can use the same sprite path.
    static std::filesystem::path noSprites() { return std::filesystem::temp_directory_path() / "emberfrost-ui-test-none"; }

protected:

    // The engine must stay first: members are initialised from top to bottom, and the references
    // below are bound to things obtained from it.
    Engine engine;
    RenderSystem& render = engine.addSystem<RenderSystem>(engine, RenderSettings{noSprites()});
    Input& input = Input::of(engine);
    UiSystem& ui = engine.addSystem<UiSystem>(engine);
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    Camera* camera = nullptr;
};

}  // namespace engine::testing
