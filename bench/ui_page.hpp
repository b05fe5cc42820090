/*
 * Builds a fixed widget tree once in the constructor and then runs it one engine step at a time.
 * The constructor makes the systems, the software target, the camera and the canvas, then hangs
 * the widgets under the canvas through element(), image() and label(), each of which returns or
 * fills objects the engine owns. Callers run warmUp() first and then frame() for each measured
 * frame. The page changes nothing between frames, so a caller that wants a text rendered again
 * writes through `changing`.
 */
#pragma once
// A UI page of 40 widgets, each with text, drawn by a headless engine with a software
// target: 16 buttons with labels, 8 toggles with labels, 8 sliders with value labels and 8
// plain texts (Chinese and Latin, a third outlined), over a full-screen backdrop. Shared by
// the UI benchmarks and the combined software frame of the render benchmarks.
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_registration.hpp"
#include "engine/ui/ui_system.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

using engine::Color;
using engine::GameObject;
using engine::Rect;

// Holds the engine by value together with references and pointers into it, so none of them may be
// used after the page is gone.
struct UiPage {
    /// `backdropAlpha` below 1 lets what is drawn before the page show through (a menu over
    /// a paused level).
    explicit UiPage(float backdropAlpha = 1.0f)
        : render(engine.addSystem<engine::RenderSystem>(
              engine, engine::RenderSettings{std::filesystem::temp_directory_path() / "emberfrost-ui-bench-none"})),
          input(engine::Input::of(engine)),
          ui(engine.addSystem<engine::UiSystem>(engine)) {
        engine::log::setConsoleLevel(engine::LogLevel::Error);
        engine::registerUiComponents(engine.registry());
        std::string error;
        // A failure here is only logged; the page is still built and its frames can still be
        // stepped.
        if (!render.useSoftwareTarget(error, true)) engine::log::error("bench: {}", error);
        // Four bytes for each of 64 * 32 pixels, 8192 in all. The image is handed over from
        // memory, so the buttons need no sprite file.
        std::vector<std::uint8_t> face(64 * 32 * 4, 200);
        render.setImage("face", 64, 32, face);
        GameObject& view = engine.createObject("Main Camera");
        view.setTag("MainCamera");
        view.addComponent<engine::Camera>();
        canvas = &engine.createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        // Created before the other canvas children, which are drawn over it.
        image("Backdrop", {0, 0, 1280, 720}, canvas, {0.1f, 0.12f, 0.25f, backdropAlpha});

        for (int i = 0; i < 16; ++i) {
            // Four columns by four rows; i / 4 is divided as integers before the cast, so it is a
            // whole row. For i = 6: column 2, row 1, x = 640, y = 490.
            Rect at{40.0f + static_cast<float>(i % 4) * 300.0f, 560.0f - static_cast<float>(i / 4) * 70.0f, 260, 56};
            GameObject& button = image("Button " + std::to_string(i), at, canvas, {1, 0.6f, 0.3f, 1}, "face");
            button.addComponent<engine::Button>();
            label(button, "按钮 Button " + std::to_string(i), 20, i % 3 == 0);
        }
        for (int i = 0; i < 8; ++i) {
            Rect at{40.0f + static_cast<float>(i % 4) * 300.0f, 260.0f - static_cast<float>(i / 4) * 50.0f, 260, 40};
            GameObject& row = image("Toggle " + std::to_string(i), at, canvas, {0, 0, 0, 0});
            // Child rects are relative to the parent: 4 centres the 32-high box in the 40-high
            // row, and 6 centres the 20-wide mark in the box.
            GameObject& box = image("Box", {0, 4, 32, 32}, &row, {0.2f, 0.2f, 0.3f, 1});
            GameObject& mark = image("Mark", {6, 6, 20, 20}, &box, {1, 0.7f, 0.2f, 1});
            auto& toggle = row.addComponent<engine::Toggle>();
            toggle.graphic = mark.getComponent<engine::UiImage>();
            toggle.isOn = i % 2 == 0;
            GameObject& text = element("Label", {44, 0, 210, 40}, &row);
            text.addComponent<engine::Text>().text = "选项 Option " + std::to_string(i);
        }
        for (int i = 0; i < 8; ++i) {
            Rect at{40.0f + static_cast<float>(i % 4) * 300.0f, 130.0f - static_cast<float>(i / 4) * 50.0f, 200, 24};
            GameObject& track = image("Slider " + std::to_string(i), at, canvas, {0.05f, 0.05f, 0.1f, 1});
            GameObject& fill = image("Fill", {0, 0, 0, 0}, &track, {1, 0.6f, 0.2f, 1});
            // Replaces the zero rect pinned by element(), which would leave the fill without size.
            fill.getComponent<engine::RectTransform>()->stretch();
            auto& slider = track.addComponent<engine::Slider>();
            slider.fillRect = fill.getComponent<engine::RectTransform>();
            slider.maxValue = 100;
            slider.wholeNumbers = true;
            // Runs from 0 to 84 in steps of 12, within maxValue. The text beside the track is
            // written from the same i * 12, not read from the slider.
            slider.value = static_cast<float>(i * 12);
            GameObject& value = element("Value", {210, 0, 50, 24}, &track);
            value.addComponent<engine::Text>().text = std::to_string(i * 12);
        }
        for (int i = 0; i < 8; ++i) {
            GameObject& text = element("Text " + std::to_string(i),
                                       {40.0f + static_cast<float>(i % 2) * 620.0f, 660.0f, 560, 40},
                                       canvas);
            text.transform().setLocalPosition({0, -static_cast<float>(i / 2) * 8.0f, 0});
            auto& words = text.addComponent<engine::Text>();
            words.text = "冰与火 Ember & Frost · 第 " + std::to_string(i) + " 段";
            words.fontSize = 22;
            words.outlineWidth = i % 3 == 0 ? 1.5f : 0.0f;
            // Overwritten on each pass, so it ends at the last text, i = 7, which has no outline
            // as 7 % 3 is 1.
            changing = &words;
        }
        input.setMousePosition({300, 400});
    }

    GameObject& element(std::string name, Rect rect, GameObject* parent) {
        GameObject& object = engine.createObject(std::move(name), parent);
        // Pins to the parent's {0, 0} anchor, so x and y are offsets from there.
        object.addComponent<engine::RectTransform>().pin({0, 0}, {rect.x, rect.y}, {rect.width, rect.height});
        return object;
    }
    GameObject& image(std::string name, Rect rect, GameObject* parent, Color color, const char* sprite = "") {
        GameObject& object = element(std::move(name), rect, parent);
        auto& graphic = object.addComponent<engine::UiImage>();
        graphic.color = color;
        graphic.sprite = sprite;
        return object;
    }
    void label(GameObject& parent, std::string text, int size, bool outlined) {
        GameObject& object = engine.createObject("Label", &parent);
        // Fills the parent, so the centred text follows the button's size and needs no rect of its
        // own.
        object.addComponent<engine::RectTransform>().stretch();
        auto& words = object.addComponent<engine::Text>();
        words.text = std::move(text);
        words.fontSize = size;
        words.alignment = engine::TextAnchor::MiddleCenter;
        if (outlined) words.outlineWidth = 1.5f;
    }
    // Input begins its frame before the step, so that the systems run by the step see this frame's
    // input.
    void frame() {
        input.beginFrame();
        engine.step();
    }
    /// A few frames, so that texts are rendered, images made and lists sized.
    void warmUp() {
        // Without these frames, the first-time work and its allocations would fall into the
        // measured ones.
        for (int i = 0; i < 3; ++i) frame();
    }

    // Must stay declared before the references: members are initialized in declaration order, and
    // the three below are obtained from it.
    engine::Engine engine;
    engine::RenderSystem& render;
    engine::Input& input;
    engine::UiSystem& ui;
    GameObject* canvas = nullptr;
    engine::Text* changing = nullptr;
};

}  // namespace bench
