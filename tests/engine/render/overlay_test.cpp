// Screen-space drawing after the world: overlays, the painter's shapes and fills, and
// screenshots of engine frames.
#include "render_fixture.hpp"

#include "engine/core/log.hpp"

#include <fstream>

namespace engine {
namespace {

using testing::kBlack;
using testing::kBlue;
using testing::kGreen;
using testing::kRed;
using testing::near;

class Overlays : public testing::RenderFixture {};

// The sprite covers 72 x 72 pixels around (640, 360), from 604 to 676 across and 324 to 396 up.
// Both overlay rectangles start at y = 340, so (640, 330) still shows the sprite.
TEST_F(Overlays, DrawAfterTheWorldInOrder) {
    sprite("red");
    int calls = 0;
    // The overlay with the higher order is added first, so drawing in order of insertion would
    // leave green on top and fail the check at (620, 360).
    RenderSystem::OverlayId high = render.addOverlay(
        [&](Painter& painter) {
            ++calls;
            painter.fillRect({600, 340, 40, 40}, {0, 0, 1, 1});
        },
        1);
    render.addOverlay([](Painter& painter) { painter.fillRect({600, 340, 80, 40}, {0, 1, 0, 1}); }, 0);
    Image image = frame();
    EXPECT_TRUE(near(image.atScreen(620, 360), kBlue));   // order 1 over order 0
    EXPECT_TRUE(near(image.atScreen(660, 360), kGreen));  // order 0 over the world
    EXPECT_TRUE(near(image.atScreen(640, 330), kRed));    // the sprite around it
    render.removeOverlay(high);
    EXPECT_TRUE(near(frame().atScreen(620, 360), kGreen));
    // Two frames have been drawn by now, but the overlay was removed before the second.
    EXPECT_EQ(calls, 1);
}

TEST_F(Overlays, ChangesDuringDrawingAndFailuresAreSafe) {
    LogCapture capture;
    // Captured by reference because the id is known only after addOverlay returns; the callback
    // reads it later, while the frame is drawn.
    RenderSystem::OverlayId self = 0;
    bool added = false;
    self = render.addOverlay([&](Painter&) {
        // The callback removes itself while it is running and goes on using its captures, so the
        // render system has to keep the function alive until it returns.
        render.removeOverlay(self);
        if (!added) render.addOverlay([](Painter& painter) { painter.fillRect({0, 0, 10, 10}, {1, 0, 0, 1}); });
        added = true;
    });
    // An exception from one overlay must end up in the log and must not stop the overlays after it
    // or the frame.
    render.addOverlay([](Painter&) { throw std::runtime_error("broken widget"); });
    render.addOverlay([](Painter& painter) { painter.fillRect({20, 0, 10, 10}, {0, 1, 0, 1}); });
    Image first = frame();
    EXPECT_TRUE(near(first.atScreen(25, 5), kGreen));  // drawn after the one that threw
    EXPECT_TRUE(capture.contains("broken widget", LogLevel::Error));
    EXPECT_TRUE(near(frame().atScreen(5, 5), kRed));  // the added overlay, from the next frame
}

TEST_F(Overlays, PainterSpritesRotateAndFlipAboutThePivot) {
    struct Case {
        const char* name;
        float rotation;
        bool flipX;
        Rgba8 left;
    };
    // The quad spans x 100 to 300 and y 100 to 200, so its colours meet at x = 200. Mirroring it,
    // or turning it by 180 degrees about its centre, covers the same pixels with the colours
    // swapped. The point at y = 210 lies just above it.
    const Case cases[] = {{"plain", 0, false, kRed}, {"flipped", 0, true, kBlue}, {"half turn", 180, false, kBlue}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderSystem::OverlayId id = render.addOverlay([&](Painter& painter) {
            SpriteQuad quad;
            quad.rect = {100, 100, 200, 100};
            quad.rotation = c.rotation;
            quad.flipX = c.flipX;
            painter.drawSprite("redblue", quad);
        });
        Image image = frame();
        EXPECT_TRUE(near(image.atScreen(150, 150), c.left));
        EXPECT_TRUE(near(image.atScreen(250, 150), c.left == kRed ? kBlue : kRed));
        EXPECT_TRUE(near(image.atScreen(150, 210), kBlack));
        render.removeOverlay(id);
    }
    // A quarter turn about the bottom-left corner stands the quad up to the left of it.
    render.addOverlay([](Painter& painter) {
        SpriteQuad quad;
        quad.rect = {500, 100, 200, 100};
        quad.pivot = {0, 0};
        // Turning counter-clockwise about (500, 100) sends an offset (x, y) to (-y, x), so the 200
        // x 100 quad now covers x 400 to 500 and y 100 to 300. The point (450, 250) is inside,
        // while (550, 150) was covered only before the turn.
        quad.rotation = 90;
        painter.drawSprite("red", quad);
    });
    Image turned = frame();
    EXPECT_TRUE(near(turned.atScreen(450, 250), kRed));
    EXPECT_TRUE(near(turned.atScreen(550, 150), kBlack));
}

TEST_F(Overlays, FillsShowTheRightPart) {
    struct Case {
        const char* name;
        FillMethod method;
        FillOrigin origin;
        float amount;
        bool clockwise;
        Vec2 filled;  // fractions of the 200 x 200 rect
        Vec2 empty;
    };
    // Radial amounts are shares of a full circle, measured from the origin side. Three quarters
    // clockwise from the top leave just the upper left quarter empty. A tenth from the left is 36
    // degrees going upwards: (0.1, 0.55) is about 7 degrees above the left direction and filled,
    // (0.1, 0.45) is as far below it and empty.
    const Case cases[] = {
        {"half from the left", FillMethod::Horizontal, FillOrigin::Left, 0.5f, true, {0.25f, 0.5f}, {0.75f, 0.5f}},
        {"a quarter from the right", FillMethod::Horizontal, FillOrigin::Right, 0.25f, true, {0.9f, 0.5f}, {0.6f, 0.5f}},
        {"a third from the bottom", FillMethod::Vertical, FillOrigin::Bottom, 0.33f, true, {0.5f, 0.2f}, {0.5f, 0.5f}},
        {"from the top", FillMethod::Vertical, FillOrigin::Top, 0.5f, true, {0.5f, 0.9f}, {0.5f, 0.1f}},
        {"quarter pie clockwise from the top", FillMethod::Radial, FillOrigin::Top, 0.25f, true, {0.75f, 0.75f},
         {0.25f, 0.75f}},
        {"quarter pie counter-clockwise", FillMethod::Radial, FillOrigin::Top, 0.25f, false, {0.25f, 0.75f},
         {0.75f, 0.75f}},
        {"three quarters clockwise", FillMethod::Radial, FillOrigin::Top, 0.75f, true, {0.2f, 0.2f}, {0.25f, 0.75f}},
        {"a sliver from the left", FillMethod::Radial, FillOrigin::Left, 0.1f, true, {0.1f, 0.55f}, {0.1f, 0.45f}},
        {"nothing", FillMethod::Radial, FillOrigin::Top, 0.0f, true, {0.5f, 0.5f}, {0.5f, 0.9f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderSystem::OverlayId id = render.addOverlay([&](Painter& painter) {
            painter.fillSprite("green", {100, 100, 200, 200}, c.method, c.origin, c.amount, c.clockwise);
        });
        Image image = frame();
        // An amount of 0 has no filled point to look at, so that row checks its empty point alone.
        if (c.amount > 0) {
            EXPECT_TRUE(near(image.atScreen(100 + 200 * c.filled.x, 100 + 200 * c.filled.y), kGreen));
        }
        EXPECT_TRUE(near(image.atScreen(100 + 200 * c.empty.x, 100 + 200 * c.empty.y), kBlack));
        render.removeOverlay(id);
    }
}

TEST_F(Overlays, ScreenLinesHaveSquareEnds) {
    // Half the width is added around the segment, also at its ends: the line covers x 95 to 305
    // and y 95 to 105. That is why x = 97 is green although the line starts at 100.
    render.addOverlay([](Painter& painter) { painter.drawLine({100, 100}, {300, 100}, 10, {0, 1, 0, 1}); });
    Image image = frame();
    EXPECT_TRUE(near(image.atScreen(200, 103), kGreen));
    EXPECT_TRUE(near(image.atScreen(97, 100), kGreen));
    EXPECT_TRUE(near(image.atScreen(200, 108), kBlack));
    EXPECT_TRUE(near(image.atScreen(310, 100), kBlack));
}

// Gives a test a temporary folder named after it, created before the body runs and deleted with
// its contents afterwards. The name can be read in a member initialiser because the fixture is
// constructed while its test is already the current one.
class Screenshots : public testing::RenderFixture {
protected:
    // Tests run in parallel processes: each gets its own folder.
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   (std::string("emberfrost-shots-") +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }
};

TEST_F(Screenshots, TheRequestedFrameIsDrawnAndWritten) {
    int drawn = 0;
    render.addOverlay([&](Painter&) { ++drawn; });
    std::filesystem::path file = folder / "frame.png";
    // Asks for the third frame and then runs five, so the request has to wait for its frame, and
    // the frames after it must not draw again.
    render.requestScreenshot(file, 3);
    engine.runFrames(5);
    EXPECT_EQ(render.screenshotState(), RenderSystem::ScreenshotState::Written);
    EXPECT_EQ(drawn, 1);  // headless, only the frame asked for is drawn
    std::ifstream in(file, std::ios::binary);
    // A PNG file starts with one non-text byte followed by the letters PNG, hence the comparison
    // from the second byte on.
    char signature[4] = {};
    in.read(signature, 4);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}

TEST_F(Screenshots, AnUnwritablePathIsReportedAsAFailure) {
    LogCapture capture;
    // The test's folder exists but this subfolder does not, so opening the file fails. The failure
    // has to show in the state, in an error text naming the path, and in the log.
    std::filesystem::path file = folder / "no-such-folder" / "frame.png";
    render.requestScreenshot(file, 1);
    engine.runFrames(1);
    EXPECT_EQ(render.screenshotState(), RenderSystem::ScreenshotState::Failed);
    EXPECT_NE(render.screenshotError().find(file.string()), std::string::npos) << render.screenshotError();
    EXPECT_TRUE(capture.contains("cannot write", LogLevel::Error));
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace engine
