// The software renderer's pixel layer on small bitmaps: the row loops (SSE2 against the plain
// loops, and the exact cases of blending), the runs found in images, clipping, and the
// transformed copies.
#include "render/bitmap.hpp"
#include "render/blitter.hpp"
#include "render/pixel_rows.hpp"
#include "render/transform_cache.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace engine::render_detail {
namespace {

// Nothing is masked, so each channel must be at most 255 or it spills into the one above it. For
// example argb(255, 10, 20, 30) is 0xFF0A141E.
constexpr std::uint32_t argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Pixels chosen to hit the edges of the arithmetic: fully transparent and opaque, alpha 1 and
// 254, colours at their alpha (the most a premultiplied channel can be), and middling ones.
constexpr std::array<std::uint32_t, 9> kSources = {
    0u, argb(255, 255, 255, 255), argb(255, 10, 20, 30), argb(1, 1, 0, 1), argb(254, 254, 3, 100),
    argb(128, 128, 64, 0), argb(77, 70, 77, 5), argb(200, 0, 200, 199), argb(13, 13, 13, 13),
};
// The last two targets are not opaque, so the loops must also get the target's own alpha right,
// not just its colours.
constexpr std::array<std::uint32_t, 5> kTargets = {
    argb(255, 0, 0, 0), argb(255, 255, 255, 255), argb(255, 1, 128, 254), 0u, argb(90, 80, 3, 90),
};
// The fields run alpha, red, green, blue, and no colour exceeds its alpha because tints are
// premultiplied. The four are the default tint, an opaque colour, a half-transparent one and one
// that is zero throughout.
constexpr std::array<Tint, 4> kTints = {Tint{}, Tint{255, 128, 255, 0}, Tint{128, 64, 128, 0}, Tint{0, 0, 0, 0}};

// Reads the values as a ring starting at shift: with the five targets and shift 1, out[0] is
// values[1] and out[4] wraps round to values[0]. The values must not be empty, since their size is
// the divisor.
std::vector<std::uint32_t> repeated(const auto& values, std::size_t count, std::size_t shift) {
    std::vector<std::uint32_t> out(count);
    for (std::size_t i = 0; i < count; ++i) out[i] = values[(i + shift) % values.size()];
    return out;
}

// Lengths 0..11 cover empty rows, rows shorter than a step of four and the last few pixels
// after whole steps; with room past the row the fast loops may read and write back pixels
// beyond it, which must come out unchanged.
TEST(PixelRows, FastLoopsMatchThePlainLoops) {
    constexpr int kRoom = 4;
    for (int count = 0; count < 12; ++count) {
        // Room is the number of pixels, counted from the start of the row, that a fast loop may
        // touch. With room equal to count it has to finish the last pixels without reaching past
        // them; with four more it may take a whole step there.
        for (int room : {count, count + kRoom}) {
            // Source and target move along together, so the pair at pixel i depends on i + shift
            // alone. Raising the shift therefore carries the same pair through different positions
            // within a step of four.
            for (std::size_t shift = 0; shift < kTargets.size(); ++shift) {
                SCOPED_TRACE(::testing::Message() << count << " pixels, room " << room << ", shift " << shift);
                // Both rows are allocated with the extra pixels even when room is just count. A
                // write past the row then lands in the vector, where comparing whole vectors shows
                // any changed pixel.
                const auto n = static_cast<std::size_t>(count + kRoom);
                const std::vector<std::uint32_t> source = repeated(kSources, n, shift);
                const std::vector<std::uint32_t> target = repeated(kTargets, n, shift + 1);
                auto fast = target;
                auto plain = target;
                rows::blend(fast.data(), source.data(), count, room);
                rows_portable::blend(plain.data(), source.data(), count);
                EXPECT_EQ(fast, plain) << "blend";
                for (const Tint& tint : kTints) {
                    // Each loop works in place, so both copies go back to the untouched target
                    // before the next operation.
                    fast = target;
                    plain = target;
                    rows::blendTinted(fast.data(), source.data(), count, tint, room);
                    rows_portable::blendTinted(plain.data(), source.data(), count, tint);
                    EXPECT_EQ(fast, plain) << "blendTinted";
                    fast = target;
                    plain = target;
                    rows::tint(fast.data(), source.data(), count, tint, room);
                    rows_portable::tint(plain.data(), source.data(), count, tint);
                    EXPECT_EQ(fast, plain) << "tint";
                    fast = target;
                    plain = target;
                    // The fill has no source row; its one colour is the tint packed into a
                    // premultiplied pixel.
                    rows::blendFill(fast.data(), count, tint.pixel(), room);
                    rows_portable::blendFill(plain.data(), count, tint.pixel());
                    EXPECT_EQ(fast, plain) << "blendFill";
                }
            }
        }
    }
}

TEST(PixelRows, BlendingIsExactWhereItMustBe) {
    struct Case {
        const char* name;
        std::uint32_t source;
        std::uint32_t target;
        std::uint32_t expected;
    };
    // The expected values follow source + target * (255 - source alpha) / 255 for each channel.
    // Half red over white keeps 127/255 of the white: red is 128 + 127 = 255, green and blue are
    // 127, and alpha is 128 + 127 = 255.
    const Case cases[] = {
        {"transparent keeps the target", 0u, argb(255, 1, 128, 254), argb(255, 1, 128, 254)},
        {"transparent over transparent", 0u, 0u, 0u},
        {"opaque replaces it", argb(255, 10, 20, 30), argb(255, 200, 100, 50), argb(255, 10, 20, 30)},
        {"half red over white", argb(128, 128, 0, 0), argb(255, 255, 255, 255), argb(255, 255, 127, 127)},
        {"half red over blue", argb(128, 128, 0, 0), argb(255, 0, 0, 255), argb(255, 128, 0, 127)},
        {"a copy over nothing is the copy", argb(77, 70, 77, 5), 0u, argb(77, 70, 77, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One pixel is less than a step of four, four are exactly one step, and seven are a step
        // with three left over, so each expected colour is checked on both ways through the row.
        for (int count : {1, 4, 7}) {
            std::vector<std::uint32_t> target(static_cast<std::size_t>(count), c.target);
            const std::vector<std::uint32_t> source(static_cast<std::size_t>(count), c.source);
            rows::blend(target.data(), source.data(), count);
            EXPECT_EQ(target, std::vector<std::uint32_t>(static_cast<std::size_t>(count), c.expected)) << count;
        }
    }
}

TEST(PixelRows, TintsArePremultipliedColours) {
    EXPECT_TRUE(Tint::of({1, 1, 1, 1}).identity());
    // The colour is given as red, green, blue, alpha, but the tint stores alpha first. Half of 255
    // is 127.5, which rounds up to 128.
    EXPECT_EQ(Tint::of({1, 0.5f, 0, 1}), (Tint{255, 255, 128, 0}));
    EXPECT_EQ(Tint::of({1, 1, 1, 0.5f}), (Tint{128, 128, 128, 128}));
    // Clamping comes before the multiplication by alpha: 2 becomes 1 and then 0.5, giving 128,
    // while -1 and the NaN both become 0.
    EXPECT_EQ(Tint::of({2, -1, std::nanf(""), 0.5f}), (Tint{128, 128, 0, 0}));  // clamped
    EXPECT_EQ(Tint::of({0.2f, 0.4f, 0.6f, 1}).pixel(), argb(255, 51, 102, 153));
}

// A row written as characters: '.' transparent, '#' opaque, 'o' anything between.
Bitmap rowOf(std::string_view pattern) {
    std::vector<std::uint32_t> pixels;
    // The pixels are straight, not premultiplied; fromStraight does that conversion. What matters
    // to the runs is the alpha: 0, 255 or, for 'o', 100.
    for (char c : pattern) pixels.push_back(c == '.' ? 0u : c == '#' ? argb(255, 9, 9, 9) : argb(100, 9, 9, 9));
    // The last argument is the distance between rows in bytes, not pixels.
    return Bitmap::fromStraight(pixels.data(), static_cast<int>(pixels.size()), 1,
                                static_cast<int>(pixels.size() * sizeof(std::uint32_t)));
}

// A run is a stretch to draw, and solid means that it can be copied without blending. The cases
// pin both sides of the merging rules: a gap of three is absorbed while one of ten splits the row,
// and three opaque pixels are blended while twelve stay a solid run of their own.
TEST(BitmapRuns, SkipGapsCopySolidStretchesAndMergeShortPieces) {
    struct Expected {
        int begin;
        // One past the last pixel, so "..###.." gives 2 to 5.
        int end;
        bool solid;
    };
    struct Case {
        const char* name;
        const char* row;
        std::vector<Expected> runs;
    };
    const Case cases[] = {
        {"all transparent", "..........", {}},
        {"all opaque", "################", {{0, 16, true}}},
        {"opaque between gaps", "....############....", {{4, 16, true}}},
        {"a short opaque stretch is blended", "..###..", {{2, 5, false}}},
        {"a short gap inside is blended over", "oooo...oooo", {{0, 11, false}}},
        {"a long gap splits", "oooo..........oooo", {{0, 4, false}, {14, 18, false}}},
        {"soft edges around a solid middle", "..oooo############oooo..", {{2, 6, false}, {6, 18, true}, {18, 22, false}}},
        {"a gap at the end is not drawn", "oo...", {{0, 2, false}}},
        {"a gap at the start is not drawn", "...oo", {{3, 5, false}}},
        {"short solid pieces join the blend", "oo##oo##oo", {{0, 10, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The runs come back as a span, which owns nothing, so the bitmap is held in a local that
        // outlives it.
        Bitmap bitmap = rowOf(c.row);
        std::span<const Bitmap::Run> runs = bitmap.runs(0);
        // Stops the test on a mismatch, because the loop below indexes both lists with the same i.
        ASSERT_EQ(runs.size(), c.runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].begin, c.runs[i].begin) << i;
            EXPECT_EQ(runs[i].end, c.runs[i].end) << i;
            EXPECT_EQ(runs[i].solid, c.runs[i].solid) << i;
        }
    }
}

TEST(BitmapRuns, StraightPixelsArePremultiplied) {
    const std::uint32_t straight[] = {argb(128, 200, 100, 255), argb(0, 255, 255, 255), argb(255, 1, 2, 3)};
    Bitmap bitmap = Bitmap::fromStraight(straight, 3, 1, sizeof(straight));
    // Each colour is multiplied by 128/255 and rounded: 200 gives 100.4, so 100; 100 gives 50.2,
    // so 50; and 255 gives 128.
    EXPECT_EQ(bitmap.at(0, 0), argb(128, 100, 50, 128));
    EXPECT_EQ(bitmap.at(1, 0), 0u);  // transparent is zero, whatever its colour was
    EXPECT_EQ(bitmap.at(2, 0), argb(255, 1, 2, 3));
    EXPECT_EQ(bitmap.at(3, 0), 0u);  // outside
}

// A frame of 8 x 6 in one colour, to draw a 4 x 4 opaque image into.
class SmallFrame : public ::testing::Test {
protected:
    // Both colours are opaque, so premultiplying leaves them as they are and picture() can compare
    // whole pixels exactly.
    static constexpr std::uint32_t kBack = argb(255, 0, 0, 255);
    static constexpr std::uint32_t kInk = argb(255, 255, 0, 0);

    SmallFrame() { blitter.clear(kBack); }

    /// The frame as characters: 'x' for ink, '.' for the background, '?' otherwise.
    std::string picture() const {
        std::string out;
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                std::uint32_t p = frame.at(x, y);
                // A blended or otherwise unexpected colour shows up as '?', so a comparison with
                // an expected picture also catches wrong colours, not just wrong places.
                out += p == kInk ? 'x' : p == kBack ? '.' : '?';
            }
            out += '\n';
        }
        return out;
    }

    // The order of these members matters, since they are initialised from top to bottom: the
    // blitter draws into frame, and ink is built from inkPixels. Moving either user above what it
    // uses would hand it an object not yet constructed.
    Bitmap frame{8, 6};
    Blitter blitter{frame};
    std::vector<std::uint32_t> inkPixels = std::vector<std::uint32_t>(16, kInk);
    Bitmap ink = Bitmap::fromStraight(inkPixels.data(), 4, 4, 16);
};

TEST_F(SmallFrame, BlitsAndFillsStayInsideTheFrameAndTheClip) {
    struct Case {
        const char* name;
        PixelRect clip;  // empty: none
        int x, y;
        const char* expected;
    };
    // In the clipped case the image covers columns 2 to 5 and rows 1 to 4, and the clip, given as
    // x, y, width and height, covers columns 3 and 4 from row 2 down. Their overlap is columns 3
    // and 4 of rows 2 to 4. The clip reaches below the frame, which must still bound the drawing.
    const Case cases[] = {
        {"inside", {}, 2, 1, "........\n..xxxx..\n..xxxx..\n..xxxx..\n..xxxx..\n........\n"},
        {"over the top left corner", {}, -2, -3, "xx......\n........\n........\n........\n........\n........\n"},
        {"over the bottom right corner", {}, 6, 4, "........\n........\n........\n........\n......xx\n......xx\n"},
        {"past the left edge", {}, -4, 0, "........\n........\n........\n........\n........\n........\n"},
        {"far away", {}, 1 << 30, -(1 << 30), "........\n........\n........\n........\n........\n........\n"},
        {"clipped", {3, 2, 2, 10}, 2, 1, "........\n........\n...xx...\n...xx...\n...xx...\n........\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clip stays set from one call to the next, so the previous case's clip is dropped
        // before the frame is wiped for this one.
        blitter.clearClip();
        blitter.clear(kBack);
        if (!c.clip.empty()) blitter.setClip(c.clip);
        blitter.blit(ink, c.x, c.y, Tint{});
        EXPECT_EQ(picture(), c.expected);
        // A fill of the same rectangle covers the same pixels.
        blitter.clearClip();
        blitter.clear(kBack);
        if (!c.clip.empty()) blitter.setClip(c.clip);
        // Opaque red packs to the same pixel as kInk, so the expected picture serves for the fill
        // as well.
        blitter.fillRect({c.x, c.y, 4, 4}, Tint::of({1, 0, 0, 1}));
        EXPECT_EQ(picture(), c.expected) << "fill";
    }
}

TEST_F(SmallFrame, APartOfAnImageCanBeBlitted) {
    std::vector<std::uint32_t> pixels(16, kInk);
    // Indices 0, 1, 4 and 5 are columns 0 and 1 of the first two rows. Had the source offset been
    // ignored, those background pixels would show as dots in the top left of the result.
    pixels[0] = pixels[1] = pixels[4] = pixels[5] = kBack;  // the top-left quarter
    Bitmap image = Bitmap::fromStraight(pixels.data(), 4, 4, 16);
    blitter.blit(image, {2, 0, 2, 4}, 0, 0, Tint{});  // the right half only
    EXPECT_EQ(picture(), "xx......\nxx......\nxx......\nxx......\n........\n........\n");
}

TEST_F(SmallFrame, QuadsCoverThePixelsWhoseCentresTheyCover) {
    // The image mapped onto x 1.4 .. 5.6 and y 0.5 .. 2.5 (its bottom edge at 2.5): the
    // centres 1.5 ... 5.5 across, and 1.5 and 2.5 down, with the far edges left open.
    TextureMapping mapping;
    // The origin is where the image's bottom-left corner lands, and the two vectors run from there
    // along the bottom edge and up the left one. Since y grows downwards on screen, up is
    // negative: 2.5 - 2 puts the top edge at 0.5.
    mapping.origin = {1.4f, 2.5f};
    mapping.across = {4.2f, 0.0f};
    mapping.up = {0.0f, -2.0f};
    mapping.x1 = 4.0f;
    mapping.y1 = 4.0f;
    blitter.drawQuad(ink, mapping, Tint{}, Blitter::Edges::Hard);
    // The edge at the end of each vector is the open one, which for up is the top. Row 2, with its
    // centre at 2.5, lies on the starting edge and is drawn; row 0, with its centre at 0.5, lies
    // on the far edge and is not.
    EXPECT_EQ(picture(), "........\n.xxxxx..\n.xxxxx..\n........\n........\n........\n");
    // Half-transparent, through the clip.
    blitter.clear(kBack);
    blitter.setClip({0, 0, 3, 6});
    blitter.drawQuad(ink, mapping, Tint::of({1, 1, 1, 0.5f}), Blitter::Edges::Hard);
    // The tint turns the ink into (128, 128, 0, 0), and 127/255 of the blue background remains
    // beneath it: red 128, blue 127, alpha 128 + 127 = 255.
    EXPECT_EQ(frame.at(1, 1), argb(255, 128, 0, 127));
    EXPECT_EQ(frame.at(2, 2), argb(255, 128, 0, 127));
    // The quad covers this pixel, but the clip ends after column 2.
    EXPECT_EQ(frame.at(3, 1), kBack);
}

// Scaling is bilinear filtering with the edge texels repeated: checked against the formula,
// in floating point, for a small image stretched unevenly and placed off the pixel grid.
TEST(ScaledImages, FilterLikeTheFormula) {
    const std::uint32_t pixels[] = {argb(255, 255, 0, 0),   argb(255, 0, 255, 0),   argb(255, 0, 0, 255),
                                    argb(255, 250, 250, 10), argb(255, 10, 100, 200), argb(255, 30, 30, 30)};
    Bitmap image = Bitmap::fromStraight(pixels, 3, 2, 12);
    struct Case {
        const char* name;
        float x0, y0, x1, y1;  // the part of the image
        Vec2 at;               // where its top-left corner goes
        Vec2 size;
    };
    const Case cases[] = {
        {"the whole image, stretched", 0, 0, 3, 2, {0.3f, 0.6f}, {7.4f, 4.7f}},
        {"squeezed", 0, 0, 3, 2, {1.0f, 1.0f}, {2.2f, 1.6f}},
        {"a part, not bleeding into the rest", 1, 0, 2, 2, {0.0f, 0.0f}, {5.0f, 6.0f}},
    };
    auto channel = [](std::uint32_t p, int shift) { return static_cast<float>((p >> shift) & 0xFFu); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The frame is not cleared: the checks rely on a new bitmap being all zero. The image is
        // opaque, so what is drawn over it is the filtered colour itself.
        Bitmap frame(12, 10);
        Blitter blitter(frame);
        TextureMapping mapping;
        // The cases give the top-left corner while a mapping starts at the bottom left, hence the
        // added height and the negative up vector.
        mapping.origin = {c.at.x, c.at.y + c.size.y};
        mapping.across = {c.size.x, 0.0f};
        mapping.up = {0.0f, -c.size.y};
        mapping.x0 = c.x0;
        mapping.y0 = c.y0;
        mapping.x1 = c.x1;
        mapping.y1 = c.y1;
        blitter.drawQuad(image, mapping, Tint{}, Blitter::Edges::Hard);
        int drawn = 0;
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                // The pixel's centre as a fraction of the drawn rectangle. In the first case pixel
                // (4, 2) has s = 4.2 / 7.4 = 0.568, which is 1.70 texels across. Less the half
                // texel to a centre that is 1.20, so the colour is about 80% of column 1 and 20%
                // of column 2.
                const float s = (static_cast<float>(x) + 0.5f - c.at.x) / c.size.x;
                const float t = (static_cast<float>(y) + 0.5f - c.at.y) / c.size.y;
                // No case puts an edge exactly on a pixel centre, so this test does not depend on
                // which edges count as open.
                const bool inside = s >= 0 && s < 1 && t >= 0 && t < 1;
                if (!inside) {
                    EXPECT_EQ(frame.at(x, y), 0u) << x << ", " << y;
                    continue;
                }
                ++drawn;
                auto texel = [&](float at, float low, float high) {
                    // Clamping to the outermost texel centres is what repeats the edge texels. For
                    // the part from 1 to 2 across, both limits are 1.5, so each pixel reads column
                    // 1 alone and nothing of its neighbours.
                    return std::clamp(at, low + 0.5f, high - 0.5f) - 0.5f;
                };
                const float tx = texel(c.x0 + s * (c.x1 - c.x0), c.x0, c.x1);
                const float ty = texel(c.y0 + t * (c.y1 - c.y0), c.y0, c.y1);
                const int cx = static_cast<int>(std::floor(tx));
                const int cy = static_cast<int>(std::floor(ty));
                const float fx = tx - static_cast<float>(cx);
                const float fy = ty - static_cast<float>(cy);
                // At the far edge the next texel would lie outside the part. Its weight there is
                // zero, but the index is still held inside: for the whole image cx is at most 2,
                // and cx1 stays 2 rather than 3.
                const int cx1 = std::min(cx + 1, static_cast<int>(c.x1) - 1);
                const int cy1 = std::min(cy + 1, static_cast<int>(c.y1) - 1);
                for (int shift : {0, 8, 16, 24}) {
                    const float top = channel(image.at(cx, cy), shift) * (1 - fx) + channel(image.at(cx1, cy), shift) * fx;
                    const float bottom =
                        channel(image.at(cx, cy1), shift) * (1 - fx) + channel(image.at(cx1, cy1), shift) * fx;
                    const float expected = top * (1 - fy) + bottom * fy;
                    // The formula gives fractions while a channel holds whole numbers, so a
                    // difference of up to 2.5 levels is accepted.
                    EXPECT_NEAR(channel(frame.at(x, y), shift), expected, 2.5f) << x << ", " << y << " bits " << shift;
                }
            }
        }
        // Guards against a case whose rectangle holds no pixel centre, which would compare no
        // colours and still pass.
        EXPECT_GT(drawn, 0);
    }
}

TEST(TransformCopies, TurnAndMirrorAsTheScreenShowsThem) {
    // A 2 x 1 image: red on the left, green on the right.
    const std::uint32_t red = argb(255, 255, 0, 0);
    const std::uint32_t green = argb(255, 0, 255, 0);
    const std::uint32_t pixels[] = {red, green};
    Bitmap image = Bitmap::fromStraight(pixels, 2, 1, sizeof(pixels));
    struct Case {
        const char* name;
        // In hundredths of a degree, so 9000 is a quarter turn.
        int angleHundredths;  // clockwise on screen
        int flip;
        int width, height;
        std::vector<std::uint32_t> expected;  // rows from the top
    };
    // The image is one row high, so mirroring it vertically as well changes nothing and the first
    // two cases expect the same pixels.
    const Case cases[] = {
        {"mirrored", 0, TransformCache::kFlipHorizontal, 2, 1, {green, red}},
        {"mirrored both ways", 0, TransformCache::kFlipHorizontal | TransformCache::kFlipVertical, 2, 1, {green, red}},
        {"a quarter turn clockwise puts the left on top", 9000, 0, 1, 2, {red, green}},
        {"a quarter turn back puts it below", -9000, 0, 1, 2, {green, red}},
        {"a half turn", 18000, 0, 2, 1, {green, red}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A key holds the size before turning, while the case lists the size of the finished copy.
        // For 9000 and -9000 the remainder is not zero and the sides swap: a copy 1 wide and 2
        // high comes from an image drawn 2 by 1.
        const int drawnWidth = c.angleHundredths % 18000 == 0 ? c.width : c.height;
        const int drawnHeight = c.angleHundredths % 18000 == 0 ? c.height : c.width;
        TransformCache::Key key{1, {0, 0, 2, 1}, drawnWidth, drawnHeight, c.angleHundredths, c.flip};
        Bitmap copy = TransformCache::make(image, key);
        ASSERT_EQ(copy.width(), c.width);
        ASSERT_EQ(copy.height(), c.height);
        std::vector<std::uint32_t> got;
        for (int y = 0; y < copy.height(); ++y) {
            for (int x = 0; x < copy.width(); ++x) got.push_back(copy.at(x, y));
        }
        EXPECT_EQ(got, c.expected);
        EXPECT_TRUE(copy.hasRuns());
    }
    // Scaled up, the ends keep their colours and the middle is filtered.
    Bitmap wide = TransformCache::make(image, {1, {0, 0, 2, 1}, 4, 1, 0, 0});
    EXPECT_EQ(wide.at(0, 0), red);
    EXPECT_EQ(wide.at(3, 0), green);
    EXPECT_NE(wide.at(1, 0), red);
    // Turned by other angles the copy has room for its smooth edges, which fade out.
    Bitmap turned = TransformCache::make(image, {1, {0, 0, 2, 1}, 20, 10, 3000, 0});
    EXPECT_EQ(turned.width(), TransformCache::copySize({1, {0, 0, 2, 1}, 20, 10, 3000, 0}).width);
    EXPECT_EQ(turned.at(0, 0), 0u);
    EXPECT_EQ(turned.at(turned.width() / 2, turned.height() / 2) >> 24, 255u);
}

// A copy is made once its key has been asked for in two consecutive frames, so something drawn
// once, or at a changing angle, costs no copy. The order of the beginFrame and find calls below is
// therefore the test itself.
TEST(TransformCopies, MadeOnTheSecondFrameInARowAndNeverHuge) {
    std::vector<std::uint32_t> pixels(4, argb(255, 1, 2, 3));
    Bitmap image = Bitmap::fromStraight(pixels.data(), 2, 2, 8);
    TransformCache cache;
    const TransformCache::Key key{7, {0, 0, 2, 2}, 30, 20, 1234, 0};
    cache.beginFrame();
    EXPECT_EQ(cache.find(image, key), nullptr);  // first sight
    // Repeated requests within one frame count as a single sighting.
    EXPECT_EQ(cache.find(image, key), nullptr);  // twice in that frame
    cache.beginFrame();
    const Bitmap* copy = cache.find(image, key);
    // Ends the test here if there is no copy, since the next lines read through the pointer.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->width(), TransformCache::copySize(key).width);
    EXPECT_EQ(cache.bytes(), copy->bytes());
    cache.beginFrame();
    // The same address means that the stored copy was handed out again rather than rebuilt.
    EXPECT_EQ(cache.find(image, key), copy);

    // A key skipped for a frame starts over, and too large a copy is never made.
    const TransformCache::Key other{7, {0, 0, 2, 2}, 31, 20, 0, 0};
    const TransformCache::Key huge{7, {0, 0, 2, 2}, 4096, 4096, 0, 0};  // 64 MB
    const TransformCache::Key wide{7, {0, 0, 2, 2}, TransformCache::kLargestSide + 1, 1, 0, 0};
    // Asked for in this frame, absent from the next and asked for again in the one after: the gap
    // loses the first sighting, so the later request counts as the first.
    cache.find(image, other);
    cache.beginFrame();
    cache.beginFrame();
    EXPECT_EQ(cache.find(image, other), nullptr);
    // Three frames in a row would be enough for an ordinary key, so a null result here comes from
    // the limits on size and not from the wait for a second frame.
    for (int frame = 0; frame < 3; ++frame) {
        cache.beginFrame();
        EXPECT_EQ(cache.find(image, huge), nullptr);
        EXPECT_EQ(cache.find(image, wide), nullptr);
    }
    // The one copy belongs to the first key, which also shows that it outlived several frames
    // without being asked for and that the refused keys left none behind.
    EXPECT_EQ(cache.copies(), 1u);
}

}  // namespace
}  // namespace engine::render_detail
