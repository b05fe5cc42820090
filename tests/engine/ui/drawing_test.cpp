// Pixels of headless frames: plain and filled images, hierarchy order, inactive objects,
// masks clipping their children.
#include "ui_fixture.hpp"

#include "engine/ui/rect_mask.hpp"

namespace engine::testing {
namespace {

// Each test lays out coloured images through the fixture, renders a frame with drawn() and
// compares single pixels with exact colours, black standing for places where nothing was drawn.
// Rects are x, y, width, height with y growing upwards, and the probes use the same coordinates.
// drawn() gives a picture of the moment, so a later change to a widget needs another call to be
// seen.
constexpr Rgba8 kBlack{0, 0, 0, 255};
constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kGreen{0, 255, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};

class Drawing : public UiFixture {};

TEST_F(Drawing, HalfFilledImages) {
    UiImage& bar = image("Bar", {100, 100, 400, 100}, nullptr, {1, 0, 0, 1});
    bar.type = ImageType::Filled;
    bar.fillAmount = 0.5f;
    UiImage& column = image("Column", {600, 100, 100, 400}, nullptr, {0, 1, 0, 1});
    column.type = ImageType::Filled;
    column.fillMethod = FillMethod::Vertical;
    column.fillOrigin = FillOrigin::Top;
    column.fillAmount = 0.5f;
    UiImage& pie = image("Pie", {800, 100, 200, 200}, nullptr, {0, 0, 1, 1});
    pie.type = ImageType::Filled;
    pie.fillMethod = FillMethod::Radial;
    pie.fillOrigin = FillOrigin::Top;
    pie.fillAmount = 0.5f;  // clockwise from the top: the right half

    Image pixels = drawn();
    struct Probe {
        Vec2 at;
        Rgba8 expected;
    };
    // Probes keep at least ten pixels from each cut, so edge rounding cannot decide the result.
    // The bar spans x 100 to 500 and is cut at 300; the column spans y 100 to 500 and keeps 300 to
    // 500; the pie is split at x 900.
    const Probe probes[] = {
        {{150, 150}, kRed},  {{290, 150}, kRed},   {{310, 150}, kBlack}, {{490, 150}, kBlack},
        {{650, 450}, kGreen}, {{650, 310}, kGreen}, {{650, 290}, kBlack}, {{650, 150}, kBlack},
        {{950, 200}, kBlue}, {{850, 200}, kBlack},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(::testing::Message() << p.at.x << ", " << p.at.y);
        EXPECT_EQ(pixels.atScreen(p.at.x, p.at.y), p.expected);
    }
    bar.fillAmount = 0.0f;
    EXPECT_EQ(drawn().atScreen(150, 150), kBlack);
}

TEST_F(Drawing, HierarchyOrderInactiveObjectsAndMasks) {
    UiImage& back = image("Back", {0, 0, 300, 300}, nullptr, {1, 0, 0, 1});
    image("Front", {100, 100, 100, 100}, &back.gameObject(), {0, 1, 0, 1});
    // Created after Back and lying over its corner, so it would turn (25, 25) blue if it were
    // still drawn.
    UiImage& gone = image("Gone", {0, 0, 50, 50}, nullptr, {0, 0, 1, 1});
    gone.gameObject().setActive(false);
    GameObject& window = element("Window", {400, 0, 100, 100});
    window.addComponent<RectMask>();
    // Child coordinates start at the window's corner: x runs from 400 - 50 = 350 to 550, while the
    // window covers only 400 to 500. The probes at 380 and 520 are therefore inside the image but
    // outside the mask.
    image("Wide", {-50, 25, 200, 50}, &window, {0, 0, 1, 1});

    Image pixels = drawn();
    EXPECT_EQ(pixels.atScreen(50, 250), kRed);
    EXPECT_EQ(pixels.atScreen(150, 150), kGreen);  // children over their parent
    EXPECT_EQ(pixels.atScreen(25, 25), kRed);      // the inactive one is not drawn
    EXPECT_EQ(pixels.atScreen(450, 50), kBlue);
    EXPECT_EQ(pixels.atScreen(380, 50), kBlack);   // clipped by the mask on both sides
    EXPECT_EQ(pixels.atScreen(520, 50), kBlack);
    EXPECT_EQ(pixels.atScreen(1000, 600), kBlack);
}

}  // namespace
}  // namespace engine::testing
