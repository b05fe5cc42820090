// Headless frames drawn by the software blitter, checked at known pixels: blending and tint
// against known colours, sprites cut at the frame's edges, turned sprites where the camera
// puts them (drawn directly, then from their ready-made copies), scrolled textures without
// seams, broken transforms, a window without a GPU, and the recorded draw list.
#include "render_fixture.hpp"

#include "engine/core/log.hpp"
#include "engine/render/line_renderer.hpp"
#include "render/canvas.hpp"

#include <SDL.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

using testing::kBlack;
using testing::kBlue;
using testing::kRed;
using testing::near;

// Adds single-colour images and a way to place things by screen pixel to the shared fixture.
class SoftwareFrame : public testing::RenderFixture {
protected:
    /// A 100 x 100 image in one colour (straight alpha).
    void plain(std::string_view name, Rgba8 colour) {
        render.setImage(name, 100, 100, testing::twoTone(100, 100, colour, colour));
    }
    /// The screen point (origin bottom left) as a world point through the camera.
    Vec2 world(float x, float y) const { return camera->screenToWorld({x, y, 0}).xy(); }
};

TEST_F(SoftwareFrame, BlendingAndTintGiveKnownColours) {
    struct Case {
        const char* name;
        Rgba8 pixel;  // of the image
        Color tint;
        Color background;
        Rgba8 expected;
    };
    // Image and tint are multiplied first, then blended by the resulting alpha. Alpha 128 is 128 /
    // 255, so red over blue leaves 128 red and 127 blue. Image alpha 128 with tint alpha 0.5 gives
    // about 0.25, so green becomes 64 over black. The fully transparent row has a grey pixel
    // colour that must not leak into the background.
    const Case cases[] = {
        {"half-transparent red over blue", {255, 0, 0, 128}, {1, 1, 1, 1}, {0, 0, 1, 1}, {128, 0, 127, 255}},
        {"tint alone", {255, 255, 255, 255}, {0.5f, 1, 0.25f, 1}, {0, 0, 0, 1}, {128, 255, 64, 255}},
        {"translucent tint over white", {255, 0, 0, 255}, {1, 1, 1, 0.5f}, {1, 1, 1, 1}, {255, 127, 127, 255}},
        {"tint and image alpha multiply", {255, 255, 255, 128}, {0, 1, 0, 0.5f}, {0, 0, 0, 1}, {0, 64, 0, 255}},
        {"transparent pixels leave the background", {9, 9, 9, 0}, {1, 1, 1, 1}, {0.2f, 0.4f, 0.6f, 1}, {51, 102, 153, 255}},
        {"opaque pixels replace it", {10, 20, 30, 255}, {1, 1, 1, 1}, {1, 1, 1, 1}, {10, 20, 30, 255}},
    };
    // The local variable hides the helper of the same name from its own initialiser on, so the
    // call needs `this->`.
    SpriteRenderer& sprite = this->sprite("probe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the image under the name the sprite already uses, so copies made from the
        // previous case's image must not be used again.
        plain("probe", c.pixel);
        sprite.setColor(c.tint);
        camera->backgroundColor = c.background;
        // At 72 pixels per unit the image is drawn at its own size (its own pixels), at 100
        // it is scaled (a filtered copy, made on the second frame).
        for (float perUnit : {72.0f, 100.0f}) {
            sprite.pixelsPerUnit = perUnit;
            for (int frameNumber = 1; frameNumber <= 2; ++frameNumber) {
                SCOPED_TRACE(::testing::Message() << perUnit << " pixels per unit, frame " << frameNumber);
                // The point is off centre but inside the sprite at both scales, whose half-widths
                // are about 0.69 and 0.5 units. A tolerance of 1 leaves room for rounding and
                // nothing more.
                EXPECT_TRUE(near(at(frame(), *camera, {0.1f, -0.2f}), c.expected, 1));
            }
        }
    }
}

TEST_F(SoftwareFrame, SpritesAreCutAtTheFrameEdges) {
    struct Case {
        const char* name;
        Vec2 centre;      // screen pixels
        float rotation;
        Vec2 inside;      // a covered pixel on the frame's edge
        Vec2 outside;     // an uncovered one
    };
    // The sprite is 100 pixels square, so centred at x = 10 it spans -40 to 60: the first pixel
    // column is covered and x = 70 is not. Edge points end in .5 because that is the centre of a
    // pixel. Turned, its corners reach 70.7 pixels from the centre, which still leaves (60, 60)
    // outside, about 85 pixels away.
    const Case cases[] = {
        {"off the left", {10, 360}, 0, {0.5f, 360}, {70, 360}},
        {"off the right", {1275, 360}, 0, {1279.5f, 360}, {1210, 360}},
        {"off the top", {640, 700}, 0, {640, 719.5f}, {640, 640}},
        {"off the bottom", {640, 20}, 0, {640, 0.5f}, {640, 80}},
        {"over a corner, turned", {0, 0}, 45, {0.5f, 0.5f}, {60, 60}},
        {"over the far corner, turned", {1280, 720}, 30, {1279.5f, 719.5f}, {1200, 640}},
    };
    SpriteRenderer& red = sprite("red");
    red.pixelsPerUnit = 72;  // 100 pixels square
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        red.transform().setPosition(world(c.centre.x, c.centre.y));
        red.transform().setRotation(c.rotation);
        // Repeated because a turned sprite is drawn differently once its copy exists, and the
        // cutting has to hold on both paths.
        for (int frameNumber = 1; frameNumber <= 3; ++frameNumber) {
            SCOPED_TRACE(frameNumber);
            Image image = frame();
            EXPECT_TRUE(near(image.atScreen(c.inside.x, c.inside.y), kRed));
            EXPECT_TRUE(near(image.atScreen(c.outside.x, c.outside.y), kBlack));
        }
    }
    // Even the turned corners stay more than 400 pixels away from the frame, so the comparison
    // with the background can be exact.
    red.transform().setPosition(world(-500, -500));  // nowhere near
    Image image = frame();
    for (Vec2 corner : {Vec2{0.5f, 0.5f}, Vec2{1279.5f, 719.5f}}) EXPECT_EQ(image.atScreen(corner.x, corner.y), kBlack);
}

TEST_F(SoftwareFrame, TurnedSpritesLandWhereTheCameraSays) {
    struct Case {
        const char* name;
        Vec3 cameraAt;
        float cameraRotation;
        Vec3 spriteAt;
        float rotation;
        Vec3 scale;
        bool flipX;
    };
    // The rows vary one thing after another: turn, scale, mirroring and the camera itself. The 117
    // degree row has unequal scales, so applying scale and rotation in the wrong order would move
    // the sampled points off their colours.
    const Case cases[] = {
        {"turned", {0, 0, -10}, 0, {1, 1}, 30, {1, 1, 1}, false},
        {"turned and scaled", {0, 0, -10}, 0, {-2, 0.5f}, 117, {2, 1.5f, 1}, false},
        {"turned, mirrored", {0, 0, -10}, 0, {0, -1}, -60, {1, 1, 1}, true},
        {"under a turned, moved camera", {3, -1, -10}, 20, {4, 0}, 10, {1.5f, 1.5f, 1}, false},
        {"a quarter turn", {0, 0, -10}, 0, {-3, 2}, 90, {1, 1, 1}, false},
    };
    SpriteRenderer& two = sprite("redblue");  // 1 x 1 units, red on the left, blue on the right
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera->transform().setPosition(c.cameraAt);
        camera->transform().setRotation(c.cameraRotation);
        two.transform().setPosition(c.spriteAt);
        two.transform().setRotation(c.rotation);
        two.transform().setLocalScale(c.scale);
        two.flipX = c.flipX;
        // A point given in the sprite's own half-sizes (-1..1 across it).
        const float radians = c.rotation * kDegToRad;
        // Works out the world point independently of the renderer: scale, then rotate, then move.
        // In the first row (-0.5, 0) is (-0.25, 0) locally, about (-0.217, -0.125) after 30
        // degrees and (0.783, 0.875) in the world, which the camera puts near pixel (696, 423).
        auto onSprite = [&](float u, float v) {
            Vec2 local{u * 0.5f * c.scale.x, v * 0.5f * c.scale.y};
            Vec2 turned{local.x * std::cos(radians) - local.y * std::sin(radians),
                        local.x * std::sin(radians) + local.y * std::cos(radians)};
            return c.spriteAt.xy() + turned;
        };
        // Mirroring swaps the colours inside the sprite but not the area it covers, so the sampled
        // points stay the same.
        const Rgba8 left = c.flipX ? kBlue : kRed;
        const Rgba8 right = c.flipX ? kRed : kBlue;
        // Drawn directly, then the copy is made, then drawn from the copy.
        for (int frameNumber = 1; frameNumber <= 3; ++frameNumber) {
            SCOPED_TRACE(frameNumber);
            Image image = frame();
            // Sampling at -0.5 and 0.5 hits the middle of each colour, away from the boundary
            // where filtering blends the two.
            for (float v : {-0.8f, 0.0f, 0.8f}) {
                EXPECT_TRUE(near(at(image, *camera, onSprite(-0.5f, v)), left)) << v;
                EXPECT_TRUE(near(at(image, *camera, onSprite(0.5f, v)), right)) << v;
            }
            // 1.25 half-sizes are at least 0.125 units, or 9 pixels, beyond the edge, so smoothing
            // at the border cannot reach these points.
            EXPECT_TRUE(near(at(image, *camera, onSprite(1.25f, 0.0f)), kBlack));
            EXPECT_TRUE(near(at(image, *camera, onSprite(0.0f, -1.25f)), kBlack));
        }
    }
}

TEST_F(SoftwareFrame, ScrolledTexturesHaveNoSeam) {
    // A translucent tint shows any pixel covered twice or missed where the image wraps.
    plain("even", {40, 200, 90, 255});
    // On white, a seam shows clearly: red is 147 where the belt is drawn once, 255 where a pixel
    // was missed, and about 93 where two pieces overlap.
    camera->backgroundColor = {1, 1, 1, 1};
    SpriteRenderer& belt = sprite("even");
    belt.setColor({1, 1, 1, 0.5f});
    // Three by two units are larger than the one-unit image, and the offsets move the place where
    // it wraps into the belt.
    belt.size = {3, 2};
    // Covers scrolling along one axis, along both, and offsets outside 0 to 1 in both directions,
    // which have to wrap: -2.25 is the same as 0.75.
    for (Vec2 offset : {Vec2{0.37f, 0.0f}, Vec2{0.5f, 0.61f}, Vec2{-2.25f, 7.8f}}) {
        for (float rotation : {0.0f, 33.0f}) {
            SCOPED_TRACE(::testing::Message() << offset.x << ", " << offset.y << " turned " << rotation);
            belt.textureOffset = offset;
            belt.transform().setRotation(rotation);
            Image image = frame();
            const Rgba8 expected = at(image, *camera, {0, 0});
            // Half of (40, 200, 90) plus half of white is (147.5, 227.5, 172.5), which the blitter
            // rounds down. The tolerance of 0 pins that rounding, so a change to the blend
            // arithmetic shows up here.
            EXPECT_TRUE(near(expected, {147, 227, 172, 255}, 0));
            const float radians = rotation * kDegToRad;
            // Walks over nearly the whole belt, whose half-sizes are 1.5 and 1, staying 0.1 inside
            // the border so that edge smoothing does not count as a seam.
            for (float u = -1.4f; u <= 1.4f; u += 0.05f) {
                for (float v : {-0.9f, -0.3f, 0.45f, 0.9f}) {
                    Vec2 p{u * std::cos(radians) - v * std::sin(radians), u * std::sin(radians) + v * std::cos(radians)};
                    // Compared exactly with the centre pixel, since a single-colour image must
                    // look the same wherever it wraps. The assertion ends the test at the first
                    // bad pixel instead of reporting a long row of them.
                    ASSERT_EQ(at(image, *camera, p), expected) << u << ", " << v;
                }
            }
        }
    }
}

// Puts one sprite through unusable or extreme transforms while a second sprite and a line are
// drawn in the same frames. Those two show that a bad value neither stops the frame nor disturbs
// what is drawn after it.
TEST_F(SoftwareFrame, BrokenTransformsDrawNothingOrAllAndBreakNothing) {
    struct Case {
        const char* name;
        Vec3 position;
        float rotation;
        Vec3 scale;
        bool coversTheScreen;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // A sprite that cannot be placed, is too small to see or is too far away leaves the screen
    // black. A scale of 1e6 is 72 million pixels a side, which must be cut to the frame without
    // overflowing and still cover it completely.
    const Case cases[] = {
        {"not a number", {nan, 0}, 0, {1, 1, 1}, false},
        {"infinite turn", {0, 0}, infinity, {1, 1, 1}, false},
        {"infinite scale", {0, 0}, 0, {infinity, 1, 1}, false},
        {"vanishing scale", {0, 0}, 0, {1e-20f, 1e-20f, 1}, false},
        {"far away", {1e20f, -1e20f}, 45, {1, 1, 1}, false},
        {"huge", {0, 0}, 0, {1e6f, 1e6f, 1}, true},
        {"huge and turned", {0, 0}, 10, {1e6f, 1e6f, 1}, true},
    };
    SpriteRenderer& broken = sprite("red");
    SpriteRenderer& control = sprite("green", {5, 3});
    // Drawn after the broken sprite, so it stays visible when that one fills the screen.
    control.sortingOrder = 1;
    auto& line = engine.createObject("line").addComponent<LineRenderer>();
    line.points = {{-6, -3}, {6, -3}};
    line.width = 0.2f;
    line.color = {0, 0, 1, 1};
    line.sortingOrder = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        broken.transform().setPosition(c.position);
        broken.transform().setRotation(c.rotation);
        broken.transform().setLocalScale(c.scale);
        for (int frameNumber = 1; frameNumber <= 2; ++frameNumber) {  // drawn directly, then copied
            SCOPED_TRACE(frameNumber);
            Image image = frame();
            // This point is away from both the green sprite and the line, so it shows either the
            // broken sprite or the background.
            EXPECT_TRUE(near(at(image, *camera, {-4, 2}), c.coversTheScreen ? kRed : kBlack));
            EXPECT_TRUE(near(at(image, *camera, {5, 3}), testing::kGreen));
            EXPECT_TRUE(near(at(image, *camera, {0, -3}), kBlue));
        }
    }
    // Lines through far-off or broken points.
    line.points = {{-1e30f, 0}, {1e30f, 0.5f}, {nan, 2}};
    // No pixel is checked here: the frame just has to finish with coordinates this large and with
    // one that is not a number.
    frame();
    // The diagonal passes (5, 3) at a distance of about 1.4 units, far more than the line's
    // half-width of 0.1, so the green sprite must remain untouched.
    line.points = {{-1e30f, -1e30f}, {1e30f, 1e30f}};
    EXPECT_TRUE(near(at(frame(), *camera, {5, 3}), testing::kGreen));
}

TEST_F(SoftwareFrame, OverlayClipsOutsideTheFrameOrEmptyAreSafe) {
    struct Case {
        const char* name;
        Rect clip;
        Vec2 drawn;
        Vec2 hidden;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The first clip reaches to (1700, 1150) and has to be cut to the 1280 x 720 frame, leaving x
    // 1200 to 1280 and y 650 to 720. An empty or not-a-number clip lets the whole rectangle
    // through, and its hidden point of -1 means there is none to check.
    const Case cases[] = {
        {"reaching past the corner", {1200, 650, 500, 500}, {1270, 710}, {1190, 710}},
        {"an empty clip clips nothing", {100, 100, 0, 0}, {640, 360}, {-1, -1}},
        {"broken numbers clip nothing", {nan, 10, 20, 30}, {640, 360}, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderSystem::OverlayId id = render.addOverlay([&](Painter& painter) {
            painter.setClip(c.clip);
            // Fills the whole screen, so any pixel left black must have been held back by the
            // clip.
            painter.fillRect({0, 0, 1280, 720}, {0, 0, 1, 1});
        });
        Image image = frame();
        EXPECT_TRUE(near(image.atScreen(c.drawn.x, c.drawn.y), kBlue));
        if (c.hidden.x >= 0) {
            EXPECT_TRUE(near(image.atScreen(c.hidden.x, c.hidden.y), kBlack));
        }
        render.removeOverlay(id);
    }
}

TEST_F(SoftwareFrame, TheDrawListCanBeRecorded) {
    using Kind = render_detail::DrawLog::Kind;
    sprite("red");
    auto& line = engine.createObject("line").addComponent<LineRenderer>();
    line.points = {{-2, -2}, {2, -2}};
    line.color = {0, 1, 0, 1};
    render.addOverlay([](Painter& painter) {
        painter.setClip({0, 0, 100, 100});
        painter.fillRect({10, 10, 20, 20}, {0, 0, 1, 0.5f});
    });
    render_detail::DrawLog log;
    // The render system keeps this pointer and fills the log during later frames, so the log has
    // to outlive the recording.
    render.recordDrawing(&log);
    frame();
    std::vector<Kind> kinds;
    for (const auto& item : log.items) kinds.push_back(item.kind);
    // The camera's background, the sprite, the line, then the overlay (its clip lifted after).
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::FillRect, Kind::Quad, Kind::Rows, Kind::Clip, Kind::FillRect,
                                        Kind::ClearClip}));
    ASSERT_EQ(log.items.size(), kinds.size());
    // The quad refers to the source image of 100 pixels, not to the 72 pixels it covers on screen.
    EXPECT_EQ(log.items[1].image->width, 100);
    // The line is the sole item made of rows in this frame, so its count has to account for the
    // entire row list.
    EXPECT_EQ(log.items[2].count, log.rows.size());
    EXPECT_FALSE(log.rows.empty());
    frame();
    EXPECT_EQ(log.items.size(), kinds.size());  // one frame's list, not two
    // Ends the recording while the log still exists; the fixture's render system outlives this
    // local variable. The frame after it must leave the list unchanged.
    render.recordDrawing(nullptr);
    frame();
    EXPECT_EQ(log.items.size(), kinds.size());
}

// Takes the window path instead of the fixture's software target, so it builds its own engine and
// cleans up after itself in a fixed order.
TEST(WindowWithoutGpu, DrawsInSoftwareAndShowsTheFrame) {
    // SDL's dummy video driver has windows but no GPU.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    // SDL picks its video driver during this call, so the hint has to be set before it.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 1280, 720, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        // The inner scope ends the engine and its render system before the window they draw to is
        // destroyed.
        Engine local;
        registerRenderComponents(local.registry());
        RenderSystem& system = local.addSystem<RenderSystem>(local, RenderSettings{"/nonexistent"});
        std::string error;
        ASSERT_TRUE(system.attachWindow(window, error)) << error;
        // Without a GPU, attaching must still succeed and report that drawing is done in software.
        EXPECT_FALSE(system.isAccelerated());
        Camera& view = local.createObject("camera").addComponent<Camera>();
        view.backgroundColor = {0, 0, 1, 1};
        system.setImage("red", 2, 2, testing::twoTone(2, 2, kRed, kRed));
        auto& red = local.createObject("red").addComponent<SpriteRenderer>();
        red.setSprite("red");
        // The 2 x 2 pixel image is stretched to 2 x 2 units. Turned, its corners reach about 1.41
        // units from the centre, so (0, 0) is red and (3, 0) shows the blue background.
        red.size = {2, 2};
        red.transform().setRotation(20);
        // Several frames, so that both direct drawing and drawing from a ready-made copy are shown
        // through the window.
        for (int frameNumber = 1; frameNumber <= 3; ++frameNumber) {
            SCOPED_TRACE(frameNumber);
            system.drawFrame();
            std::optional<Image> image = system.readPixels();
            // Both assertions come before the pixel checks, which need an image of the full window
            // size.
            ASSERT_TRUE(image.has_value());
            ASSERT_EQ(image->width, 1280);
            EXPECT_TRUE(near(testing::RenderFixture::at(*image, view, {0, 0}), kRed));
            EXPECT_TRUE(near(testing::RenderFixture::at(*image, view, {3, 0}), kBlue));
        }
        // Lets go of the window before the system is destroyed and before SDL_DestroyWindow ends
        // the window's life.
        system.detachTarget();
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace engine
