// Headless renders checked at a few known pixels: placement through the camera, mirroring,
// sorting, blending, texture offsets, lines and the missing-sprite placeholder.
#include "render_fixture.hpp"

#include "engine/core/log.hpp"
#include "engine/render/line_renderer.hpp"

#include <fstream>

namespace engine {
namespace {

using testing::kBlack;
using testing::kBlue;
using testing::kGreen;
using testing::kMagenta;
using testing::kRed;
using testing::near;

// Adds nothing to the fixture; the empty subclass only gives these tests their own suite name. The
// helpers used below, such as `sprite`, `frame`, `at`, `camera`, `render` and `engine`, are
// inherited.
class SpriteDrawing : public testing::RenderFixture {};

TEST_F(SpriteDrawing, SpriteCoversItsWorldRectangleThroughTheCamera) {
    struct Case {
        const char* name;
        Vec3 cameraAt;
        float cameraRotation;
        float orthographicSize;
        Vec3 spriteAt;
        Vec2 size;  // zero: the image's size at 100 pixels per unit
    };
    const Case cases[] = {
        {"centred", {0, 0, -10}, 0, 5, {0, 0}, {}},
        {"moved sprite", {0, 0, -10}, 0, 5, {3, -2}, {}},
        {"moved camera", {4, 1, -10}, 0, 5, {4.5f, 2}, {}},
        {"zoomed in", {0, 0, -10}, 0, 2, {1, 0.5f}, {}},
        {"rotated camera", {0, 0, -10}, 30, 5, {2, 1}, {}},
        {"size override", {0, 0, -10}, 0, 5, {-2, 0}, {3, 0.5f}},
    };
    SpriteRenderer& red = sprite("red");
    // One sprite and one camera serve every case, so each pass must set all five properties.
    // Leaving one out would let a value such as the zoom of 2 or the 30 degree turn leak into the
    // next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera->transform().setPosition(c.cameraAt);
        camera->transform().setRotation(c.cameraRotation);
        camera->orthographicSize = c.orthographicSize;
        red.transform().setPosition(c.spriteAt);
        red.size = c.size;
        // Half the expected extent in world units. A zero size falls back to 0.5, which holds for
        // an image 100 pixels wide and high at 100 pixels per unit. The override {3, 0.5} gives
        // {1.5, 0.25}.
        Vec2 half = c.size.x > 0 ? c.size * 0.5f : Vec2{0.5f, 0.5f};
        Image image = frame();
        Vec2 centre = c.spriteAt.xy();
        EXPECT_TRUE(near(at(image, *camera, centre), kRed));
        // The probes at 90 percent of the half extents lie just inside two opposite corners, at
        // (0.45, 0.45) and (-0.45, -0.45) for the centred case. Together with the centre they show
        // that the whole rectangle is filled.
        EXPECT_TRUE(near(at(image, *camera, centre + Vec2{half.x, half.y} * 0.9f), kRed));
        EXPECT_TRUE(near(at(image, *camera, centre - Vec2{half.x, half.y} * 0.9f), kRed));
        // The black probes sit 0.1 units past the right and the bottom edge, so a sprite drawn too
        // large or shifted fails here. For the size override at (-2, 0) they fall at (-0.4, 0) and
        // (-2, -0.35). All points are world positions, so in the rotated case `at` has to apply
        // the same camera as the renderer.
        EXPECT_TRUE(near(at(image, *camera, centre + Vec2{half.x + 0.1f, 0}), kBlack));
        EXPECT_TRUE(near(at(image, *camera, centre - Vec2{0, half.y + 0.1f}), kBlack));
    }
}

TEST_F(SpriteDrawing, PivotAndRotationPlaceTheImage) {
    SpriteRenderer& red = sprite("red", {1, 1});
    red.pivot = {0, 0};  // the object's position is the bottom-left corner
    red.transform().setRotation(90);
    Image image = frame();
    // Turned a quarter counter-clockwise about its bottom-left corner: it now spans
    // x from 0 to 1 and y from 1 to 2.
    EXPECT_TRUE(near(at(image, *camera, {0.5f, 1.5f}), kRed));
    // Without the rotation the sprite would span x and y from 1 to 2 and cover this point, so
    // black here shows that the turn went about the pivot and not about the centre.
    EXPECT_TRUE(near(at(image, *camera, {1.5f, 1.5f}), kBlack));
}

TEST_F(SpriteDrawing, FlipsAndNegativeScaleMirror) {
    struct Case {
        const char* name;
        bool flipX;
        bool flipY;
        Vec3 scale;
        float rotation;
        bool vertical;  // the image is red on top and blue below
        bool mirrored;  // where red is expected to have moved
    };
    // Two mirrorings on the same axis cancel out, which is why flipX with a scale of -1 expects
    // the plain picture. The half turn swaps left and right with no flip set, and flipY on the
    // left-right image only swaps rows that are equal.
    const Case cases[] = {
        {"plain", false, false, {1, 1, 1}, 0, false, false},
        {"flipX", true, false, {1, 1, 1}, 0, false, true},
        {"negative x scale", false, false, {-1, 1, 1}, 0, false, true},
        {"flipX undone by negative scale", true, false, {-1, 1, 1}, 0, false, false},
        {"half turn mirrors both ways", false, false, {1, 1, 1}, 180, false, true},
        {"flipY", false, true, {1, 1, 1}, 0, true, true},
        {"negative y scale", false, false, {1, -1, 1}, 0, true, true},
        {"flipY on a left-right image changes nothing", false, true, {1, 1, 1}, 0, false, false},
    };
    SpriteRenderer& two = sprite("redblue");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sprite object is reused, so image, flips, scale and rotation are all assigned again
        // for each case.
        two.setSprite(c.vertical ? "redblue-vertical" : "redblue");
        two.flipX = c.flipX;
        two.flipY = c.flipY;
        two.transform().setLocalScale(c.scale);
        two.transform().setRotation(c.rotation);
        Image image = frame();
        // The middle of the half that is red when nothing is mirrored. The sprite is one unit wide
        // and centred on the origin, so a quarter unit from the centre stays clear of the seam and
        // of the edges.
        Vec2 first = c.vertical ? Vec2{0, 0.25f} : Vec2{-0.25f, 0};  // top or left half
        // Both halves are probed because they must have changed places; a picture in a single
        // colour would satisfy only one of the two checks.
        EXPECT_TRUE(near(at(image, *camera, first), c.mirrored ? kBlue : kRed));
        EXPECT_TRUE(near(at(image, *camera, -first), c.mirrored ? kRed : kBlue));
    }
}

TEST_F(SpriteDrawing, RepeatedFramesLookTheSameAndFollowImageChanges) {
    // Software targets keep ready-made copies of transforms seen on consecutive frames.
    SpriteRenderer& two = sprite("redblue", {1, 1});
    two.flipX = true;
    // With a scale of 1.5 about (1, 1) the sprite covers 0.25 to 1.75 on both axes. The probes at
    // y 1.5 and 0.5 therefore fall in the upper and lower half, and y 1.9 falls outside.
    two.transform().setRotation(90);
    two.transform().setLocalScale({1.5f, 1.5f, 1});
    two.setColor({1, 1, 1, 0.5f});
    // On a white background half transparency becomes visible in the channels: red gives 255 in
    // the first and 0 * 0.5 + 255 * 0.5, about 128, in the other two.
    camera->backgroundColor = {1, 1, 1, 1};
    // Flipped, the red left half goes right; turned a quarter counter-clockwise, it goes up.
    const Rgba8 pink{255, 128, 128, 255};
    const Rgba8 lightBlue{128, 128, 255, 255};
    // Nothing changes between the three frames, so a kept copy may be used from the second one on.
    // It has to match the freshly transformed first frame, blending included.
    for (int frameNumber = 1; frameNumber <= 3; ++frameNumber) {
        SCOPED_TRACE(frameNumber);
        Image image = frame();
        EXPECT_TRUE(near(at(image, *camera, {1, 1.5f}), pink));
        EXPECT_TRUE(near(at(image, *camera, {1, 0.5f}), lightBlue));
        EXPECT_TRUE(near(at(image, *camera, {1, 1.9f}), {255, 255, 255, 255}));  // outside
    }
    // Replacing the image under the same name must also retire copies made from the old pixels.
    // Green now fills the former red half and so appears at the upper probe; a stale copy would
    // still show red there.
    render.setImage("redblue", 100, 100, testing::twoTone(100, 100, kGreen, kBlue));
    two.setColor({1, 1, 1, 1});
    EXPECT_TRUE(near(at(frame(), *camera, {1, 1.5f}), kGreen));
}

TEST_F(SpriteDrawing, SortingLayerThenOrderThenCreation) {
    struct Case {
        const char* name;
        const char* redLayer;
        int redOrder;
        const char* greenLayer;
        int greenOrder;
        bool redCreatedFirst;
        Rgba8 onTop;
    };
    const Case cases[] = {
        {"layer beats order", "Foreground", -5, "Default", 50, true, kRed},
        {"order inside a layer", "Default", 2, "Default", 1, true, kRed},
        {"later creation on ties", "Default", 0, "Default", 0, true, kGreen},
        {"earlier creation under", "Default", 0, "Default", 0, false, kRed},
        {"background under default", "Background", 9, "Default", 0, false, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GameObject*> made;
        // Creation order is the last tie-breaker, so the order in which this helper is called is
        // part of the test. It records each object so that the case can remove it afterwards.
        auto add = [&](const char* image, const char* layer, int order) {
            SpriteRenderer& renderer = sprite(image);
            renderer.sortingLayer = layer;
            renderer.sortingOrder = order;
            made.push_back(&renderer.gameObject());
        };
        if (c.redCreatedFirst) {
            add("red", c.redLayer, c.redOrder);
            add("green", c.greenLayer, c.greenOrder);
        } else {
            add("green", c.greenLayer, c.greenOrder);
            add("red", c.redLayer, c.redOrder);
        }
        EXPECT_TRUE(near(at(frame(), *camera, {0, 0}), c.onTop));
        // Every case draws at the origin, so sprites left over from one case could cover those of
        // the next. They are destroyed and the engine stepped before the loop goes on.
        for (GameObject* object : made) engine.destroy(object);
        engine.step();
    }
}

TEST_F(SpriteDrawing, UnknownSortingLayerDrawsOnDefaultWithOneWarning) {
    LogCapture capture;
    SpriteRenderer& red = sprite("red");
    red.sortingLayer = "Sky";  // not in the list
    red.sortingOrder = 1;
    SpriteRenderer& green = sprite("green");
    green.sortingLayer = "Default";
    Image image = frame();
    // The second frame is there for the warning count: the unknown layer is met again, yet only
    // one warning may be logged.
    frame();
    // Green was created later and would win a tie, so red on top shows that the unknown layer
    // counts as Default while the sprite keeps its order of 1.
    EXPECT_TRUE(near(at(image, *camera, {0, 0}), kRed));
    EXPECT_EQ(capture.count(LogLevel::Warning), 1u);
    EXPECT_TRUE(capture.contains("unknown sorting layer 'Sky'", LogLevel::Warning));

    // A configured list decides the order.
    render.setSortingLayers({"Sky", "Default"});
    // Now that Sky is a known layer and listed first, it lies beneath Default. Green covers red
    // although red has the higher order, since layers are compared before orders.
    EXPECT_TRUE(near(at(frame(), *camera, {0, 0}), kGreen));
}

TEST_F(SpriteDrawing, ColourTintsAndBlends) {
    camera->backgroundColor = {1, 1, 1, 1};
    SpriteRenderer& red = sprite("red", {-1, 0});
    red.setColor({1, 1, 1, 0.5f});
    SpriteRenderer& tinted = sprite("red", {1, 0});
    // A tint multiplies channel by channel: 255 * 0.5 gives about 128 for red, and the zero green
    // and blue channels stay zero whatever their factor.
    tinted.setColor({0.5f, 1, 1, 1});
    Image image = frame();
    EXPECT_TRUE(near(at(image, *camera, {-1, 0}), {255, 128, 128, 255}));
    EXPECT_TRUE(near(at(image, *camera, {1, 0}), {128, 0, 0, 255}));
}

TEST_F(SpriteDrawing, TextureOffsetWrapsTheImage) {
    SpriteRenderer& two = sprite("redblue");
    two.textureOffset = {0.5f, 0};
    Image image = frame();
    // The probe at x -0.25 is a quarter of the way across the image; adding the offset of 0.5
    // reads it at 0.75, in the blue half. On the right, 0.75 + 0.5 = 1.25 wraps to 0.25, which is
    // red.
    EXPECT_TRUE(near(at(image, *camera, {-0.25f, 0}), kBlue));
    EXPECT_TRUE(near(at(image, *camera, {0.25f, 0}), kRed));
    two.textureOffset = {2.25f, 0};  // whole turns do not matter
    image = frame();
    EXPECT_TRUE(near(at(image, *camera, {-0.4f, 0}), kRed));   // shows 0.35 of the image
    EXPECT_TRUE(near(at(image, *camera, {0.1f, 0}), kBlue));   // 0.85
    EXPECT_TRUE(near(at(image, *camera, {0.4f, 0}), kRed));    // 1.15 wraps to 0.15
}

TEST_F(SpriteDrawing, InactiveDisabledAndDestroyedRenderersAreNotDrawn) {
    // The three renderers stand three units apart, so each way of not being drawn has its own
    // probe.
    SpriteRenderer& hidden = sprite("red", {-3, 0});
    hidden.gameObject().setActive(false);
    SpriteRenderer& disabled = sprite("red", {0, 0});
    disabled.setEnabled(false);
    SpriteRenderer& destroyed = sprite("red", {3, 0});
    engine.destroy(&destroyed.gameObject());
    engine.step();
    Image image = frame();
    for (float x : {-3.0f, 0.0f, 3.0f}) EXPECT_TRUE(near(at(image, *camera, {x, 0}), kBlack)) << x;
    // Inactive and disabled renderers leave the count as well, not just the picture.
    EXPECT_EQ(render.rendererCount(), 0u);
    // Being inactive must be reversible: the same renderer has to come back without being created
    // or set up again.
    hidden.gameObject().setActive(true);
    EXPECT_TRUE(near(at(frame(), *camera, {-3, 0}), kRed));
}

// Works without the fixture because the order of steps is the subject: the camera and sprite
// components exist before the render system is added, and the image is supplied later still.
TEST(RenderSystemStart, RenderersMadeBeforeTheSystemAreDrawn) {
    Engine local;
    registerRenderComponents(local.registry());
    local.createObject("camera").addComponent<Camera>().backgroundColor = {0, 0, 0, 1};
    auto& early = local.createObject("early").addComponent<SpriteRenderer>();
    early.setSprite("red");
    // The image is only 2 x 2 pixels, which at 100 pixels per unit would be 0.02 units wide. The
    // explicit size makes it one unit wide.
    early.size = {1, 1};
    // The sprite folder does not exist, so the image can only come from `setImage` below.
    RenderSystem& system = local.addSystem<RenderSystem>(local, RenderSettings{"/nonexistent"});
    std::string error;
    ASSERT_TRUE(system.useSoftwareTarget(error)) << error;
    system.setImage("red", 2, 2, testing::twoTone(2, 2, kRed, kRed));
    system.drawFrame();
    EXPECT_TRUE(near(testing::RenderFixture::at(*system.readPixels(), *Camera::mainOf(local), {0, 0}), kRed));
}

TEST_F(SpriteDrawing, MissingSpriteWarnsOnceAndShowsMagenta) {
    LogCapture capture;
    sprite("no-such-sprite", {-2, 0});
    sprite("no-such-sprite", {2, 0});
    sprite("../outside/secret", {0, 2});
    Image image = frame();
    frame();
    EXPECT_TRUE(near(at(image, *camera, {-2, 0}), kMagenta));
    // Near the corner of a unit square around (2, 0). Magenta here shows that the placeholder is
    // drawn at full size, not as a dot in the middle.
    EXPECT_TRUE(near(at(image, *camera, {2.45f, 0.45f}), kMagenta));  // one unit wide
    EXPECT_TRUE(near(at(image, *camera, {0, 2}), kMagenta));
    // Three sprites over two frames use two distinct names, and each name is reported once.
    EXPECT_EQ(capture.count(LogLevel::Warning), 2u);
    EXPECT_TRUE(capture.contains("missing sprite 'no-such-sprite'", LogLevel::Warning));
    EXPECT_TRUE(capture.contains("must stay inside the sprite folder", LogLevel::Warning));
}

TEST(RenderSystemStart, SpritesLoadFromPngFilesByName) {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "emberfrost-render-test-png";
    std::filesystem::create_directories(folder / "ui");
    Image tile{4, 2, testing::twoTone(4, 2, kGreen, kBlue)};
    std::string error;
    ASSERT_TRUE(savePng(tile, folder / "ui" / "tile.png", error)) << error;
    std::ofstream(folder / "broken.png") << "not a picture";
    // An intact header with a cut-off body: its size is known before a target exists, its
    // pixels fail when first drawn.
    Image wide{40, 2, testing::twoTone(40, 2, kGreen, kGreen)};
    ASSERT_TRUE(savePng(wide, folder / "cut.png", error)) << error;
    // A PNG starts with an 8 byte signature and a 25 byte header chunk. Cutting at 40 bytes keeps
    // those 33, with width and height, and loses the pixel data.
    std::filesystem::resize_file(folder / "cut.png", 40);

    LogCapture capture;
    Engine local;
    RenderSystem& system = local.addSystem<RenderSystem>(local, RenderSettings{folder});
    EXPECT_EQ(system.spriteSize("ui/tile"), Vec2(4, 2));  // known before any target exists
    // The size query succeeds for the cut file because the header is enough for it. The same name
    // turns into the magenta placeholder below, once its pixels are needed.
    EXPECT_EQ(system.spriteSize("cut"), Vec2(40, 2));
    EXPECT_EQ(system.spriteSize("broken"), Vec2(100, 100));  // the placeholder's
    ASSERT_TRUE(system.useSoftwareTarget(error)) << error;
    Camera& view = local.createObject("camera").addComponent<Camera>();
    auto& renderer = local.createObject("tile").addComponent<SpriteRenderer>();
    renderer.setSprite("ui/tile");
    // 4 x 2 pixels divided by 2 pixels per unit. The seam between green and blue is then at x 0,
    // with a probe half a unit to each side.
    renderer.pixelsPerUnit = 2;  // 2 x 1 world units
    EXPECT_EQ(renderer.localSize(), Vec2(2, 1));
    auto& broken = local.createObject("broken").addComponent<SpriteRenderer>();
    broken.setSprite("broken");
    broken.transform().setPosition({0, 3});
    auto& cut = local.createObject("cut").addComponent<SpriteRenderer>();
    cut.setSprite("cut");
    cut.transform().setPosition({0, -3});
    system.drawFrame();
    Image image = *system.readPixels();
    auto at = [&](Vec2 world) { return testing::RenderFixture::at(image, view, world); };
    EXPECT_TRUE(near(at({-0.5f, 0}), kGreen));
    EXPECT_TRUE(near(at({0.5f, 0}), kBlue));
    EXPECT_TRUE(near(at({0, 3}), kMagenta));
    EXPECT_TRUE(capture.contains("missing sprite 'broken'", LogLevel::Warning));
    EXPECT_TRUE(near(at({0, -3}), kMagenta));
    EXPECT_TRUE(capture.contains("missing sprite 'cut'", LogLevel::Warning));
    std::filesystem::remove_all(folder);
}

TEST_F(SpriteDrawing, ImagesWithTheWrongByteCountAreRefused) {
    LogCapture capture;
    // 63 bytes, one short of the 64 that 4 x 4 pixels of four channels need.
    const std::vector<std::uint8_t> bytes(4 * 4 * 4 - 1, 255);
    EXPECT_FALSE(render.setImage("red", 4, 4, bytes));
    // Zero by zero agrees with an empty buffer, as 0 * 0 * 4 is 0, so the byte count alone would
    // not refuse it; the dimensions have to be checked too.
    EXPECT_FALSE(render.setImage("red", 0, 0, {}));
    EXPECT_FALSE(render.setImage("red", -4, -4, bytes));
    EXPECT_TRUE(capture.contains("image 'red' of 4x4", LogLevel::Error));
    sprite("red");
    EXPECT_TRUE(near(at(frame(), *camera, {0, 0}), kRed));  // the old image stays
}

class LineDrawing : public testing::RenderFixture {};

TEST_F(LineDrawing, LinesPassThroughTheirPointsWithTheirWidth) {
    auto& line = engine.createObject("ray").addComponent<LineRenderer>();
    line.points = {{-3, 0}, {0, 0}, {0, 3}};
    line.width = 0.2f;
    line.color = {0, 1, 0, 1};
    Image image = frame();
    EXPECT_TRUE(near(at(image, *camera, {-2, 0}), kGreen));
    // Half of the width of 0.2 lies on each side of the line, so 0.08 is still inside and the next
    // probe, at 0.2, is outside.
    EXPECT_TRUE(near(at(image, *camera, {-2, 0.08f}), kGreen));
    EXPECT_TRUE(near(at(image, *camera, {-2, 0.2f}), kBlack));
    EXPECT_TRUE(near(at(image, *camera, {0, 0}), kGreen));  // the join is filled
    EXPECT_TRUE(near(at(image, *camera, {0, 2}), kGreen));
    EXPECT_TRUE(near(at(image, *camera, {-4, 0}), kBlack));  // no caps past the ends
    EXPECT_TRUE(near(at(image, *camera, {1, 1}), kBlack));   // not closed without loop

    line.loop = true;
    // The loop adds a segment from the last point (0, 3) back to the first (-3, 0); its midpoint
    // is (-1.5, 1.5).
    EXPECT_TRUE(near(at(frame(), *camera, {-1.5f, 1.5f}), kGreen));
}

TEST_F(LineDrawing, LocalSpaceLinesFollowTheirObjectAndSortWithSprites) {
    GameObject& holder = engine.createObject("holder");
    holder.transform().setPosition({2, 1});
    auto& line = holder.addComponent<LineRenderer>();
    line.useWorldSpace = false;
    // Relative to the holder at (2, 1) this runs from (1, 1) to (3, 1). It reaches beyond the
    // sprite's 1.5 to 2.5, so the probe at x 1.2 sees the line alone.
    line.points = {{-1, 0}, {1, 0}};
    line.width = 0.3f;
    line.color = {0, 1, 0, 1};
    line.sortingOrder = 1;
    sprite("red", {2, 1});
    Image image = frame();
    EXPECT_TRUE(near(at(image, *camera, {2, 1}), kGreen));  // over the sprite
    EXPECT_TRUE(near(at(image, *camera, {1.2f, 1}), kGreen));
    // Taken as world positions the points would run through the origin, so black here shows that
    // the object's position was applied.
    EXPECT_TRUE(near(at(image, *camera, {0, 0}), kBlack));
    line.sortingOrder = -1;
    EXPECT_TRUE(near(at(frame(), *camera, {2, 1}), kRed));
}

}  // namespace
}  // namespace engine
