/*
 * Provides the shared base for tests that check drawn pixels. The fixture's constructor switches
 * the render system to a software target, makes a tagged camera and registers a few two-colour
 * images. A test then adds sprites, lines or overlays, calls for a frame, and compares single
 * pixels of the returned image with a small tolerance, finding them by screen position or through
 * the camera.
 */
#pragma once
// A headless engine with a software render target and a camera at the origin showing
// 10 world units of height (72 pixels per unit), plus helpers to make test images.
#include "engine/core/engine.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/image.hpp"
#include "engine/render/render_components.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/sprite_renderer.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <vector>

namespace engine {

// The channels are cast to int because a stream would print 8-bit values as characters.
inline std::ostream& operator<<(std::ostream& out, const Rgba8& c) {
    return out << "rgba(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

namespace testing {

inline constexpr Rgba8 kRed{255, 0, 0, 255};
inline constexpr Rgba8 kGreen{0, 255, 0, 255};
inline constexpr Rgba8 kBlue{0, 0, 255, 255};
inline constexpr Rgba8 kBlack{0, 0, 0, 255};
inline constexpr Rgba8 kMagenta{255, 0, 255, 255};

// Returns an assertion result instead of a bool so that a failing check prints both colours. The
// tolerance applies to each channel separately, alpha included.
inline ::testing::AssertionResult near(Rgba8 actual, Rgba8 expected, int tolerance = 3) {
    auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) ||
        off(actual.a, expected.a)) {
        return ::testing::AssertionFailure() << actual << " is not " << expected;
    }
    return ::testing::AssertionSuccess();
}

/// RGBA bytes of an image whose left half is `left` and right half `right`, or (with
/// `vertical`) whose top half is `left` and bottom half `right`.
inline std::vector<std::uint8_t> twoTone(int width, int height, Rgba8 left, Rgba8 right, bool vertical = false) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width * height) * 4u);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Integer division gives the middle column or row of an odd size to the second colour:
            // with a width of 3, just column 0 is `left`.
            bool first = vertical ? y < height / 2 : x < width / 2;
            Rgba8 c = first ? left : right;
            // Rows are stored one after another from the top with 4 bytes per pixel, so at a width
            // of 100 the pixel x = 50, y = 1 starts at byte 150 * 4 = 600.
            std::size_t at = static_cast<std::size_t>(y * width + x) * 4u;
            bytes[at] = c.r;
            bytes[at + 1] = c.g;
            bytes[at + 2] = c.b;
            bytes[at + 3] = c.a;
        }
    }
    return bytes;
}

class RenderFixture : public ::testing::Test {
protected:
    RenderFixture() {
        registerRenderComponents(engine.registry());
        std::string error;
        // An ASSERT macro returns from its function and cannot be used in a constructor, so a
        // failure here is recorded and the set-up goes on.
        EXPECT_TRUE(render.useSoftwareTarget(error)) << error;
        GameObject& view = engine.createObject("Main Camera");
        view.setTag(std::string(kMainCameraTag));
        view.transform().setPosition({0.0f, 0.0f, -10.0f});
        camera = &view.addComponent<Camera>();
        // Opaque black, so that a pixel nothing was drawn on equals kBlack, alpha included.
        camera->backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
        render.setImage("red", 100, 100, twoTone(100, 100, kRed, kRed));
        render.setImage("green", 100, 100, twoTone(100, 100, kGreen, kGreen));
        render.setImage("redblue", 100, 100, twoTone(100, 100, kRed, kBlue));
        render.setImage("redblue-vertical", 100, 100, twoTone(100, 100, kRed, kBlue, true));
    }

    // Returns a reference to a component that belongs to the engine's object, so a test may change
    // it between frames but must not keep it beyond the engine.
    SpriteRenderer& sprite(std::string_view image, Vec3 position = {}, std::string name = "Sprite") {
        GameObject& object = engine.createObject(std::move(name));
        object.transform().setPosition(position);
        auto& renderer = object.addComponent<SpriteRenderer>();
        renderer.setSprite(image);
        return renderer;
    }

public:
    /// The pixel under a world point.
    static Rgba8 at(const Image& image, const Camera& view, Vec2 world) {
        Vec3 screen = view.worldToScreen(world);
        return image.atScreen(screen.x, screen.y);
    }

protected:
    /// Draws a frame and returns its pixels.
    Image frame() {
        // Draws directly without stepping the engine, so no game time passes between two frames of
        // a test.
        render.drawFrame();
        std::optional<Image> image = render.readPixels();
        EXPECT_TRUE(image.has_value());
        return image ? *image : Image{};
    }

    // Uses no members, which allows the call while `render` is still being initialised. The folder
    // is merely named here, not created; the images come from setImage.
    std::filesystem::path emptyFolder() const {
        return std::filesystem::temp_directory_path() / "emberfrost-render-test-none";
    }

    Engine engine;
    // Declared after `engine` because its initialiser adds the system to that engine; members are
    // initialised in the order of declaration.
    RenderSystem& render = engine.addSystem<RenderSystem>(engine, RenderSettings{emptyFolder()});
    Camera* camera = nullptr;
};

}  // namespace testing
}  // namespace engine
