// Text: UTF-8 decoding, line breaking (Latin by words, Chinese anywhere, punctuation kept
// with its phrase), the render cache, the missing-font case, and real glyphs on screen.
#include "ui_fixture.hpp"

#include "engine/core/log.hpp"
#include "engine/ui/text.hpp"
#include "ui/font_library.hpp"
#include "ui/text_layout.hpp"
#include "ui/text_rasterizer.hpp"

#include <string>
#include <vector>

namespace engine::testing {
namespace {

using ui_detail::TextLine;

// Runs the decoder and the line breaker with made-up glyph widths, so that the expected breaks can
// be worked out by hand and need no font: 5 for a space, 10 for other ASCII characters, 20 for the
// rest. The lines come back as plain strings in which a character outside ASCII is written as #.
std::vector<std::string> lines(std::string_view utf8, int maxWidth) {
    std::vector<char32_t> codes;
    ui_detail::decodeUtf8(utf8, codes);
    auto advance = [](char32_t c) { return c == U' ' ? 5 : c < 0x80 ? 10 : 20; };
    std::vector<TextLine> broken;
    ui_detail::breakLines(codes, maxWidth, advance, broken);
    std::vector<std::string> out;
    for (const TextLine& line : broken) {
        std::string text;
        for (std::uint32_t i = line.begin; i < line.end; ++i) {
            char32_t c = codes[i];
            text += c < 0x80 ? std::string(1, static_cast<char>(c)) : std::string("#");
        }
        int width = 0;
        // The stored width has to equal the sum of the advances from begin up to, but not
        // including, end. A space dropped at a wrap must therefore be missing from both the range
        // and the width: "ab cd" counts 10 + 10 + 5 + 10 + 10 = 45.
        for (std::uint32_t i = line.begin; i < line.end; ++i) width += advance(codes[i]);
        EXPECT_EQ(line.width, width) << text;
        out.push_back(text);
    }
    return out;
}

using Lines = std::vector<std::string>;

TEST(TextLayout, LineBreaking) {
    struct Case {
        const char* text;
        int width;
        Lines expected;
    };
    // A width of -1 means no wrapping. At 55, "ab cd" takes 45 and adding " ef" would make 70, so
    // "ef" moves down. In the comma case two characters of 20 fit in 50, but the second line would
    // then start with the comma, so the character before it moves down too and leaves the first
    // line with one. In the mixed case "ok" and one Chinese character take 40 of 45, and a second
    // would make 60.
    const Case cases[] = {
        {"ab cd ef", -1, {"ab cd ef"}},
        {"ab cd ef", 55, {"ab cd", "ef"}},           // wraps between words, drops the space
        {"ab   cd", 30, {"ab", "cd"}},               // several spaces at a wrap
        {"abcdefgh", 30, {"abc", "def", "gh"}},      // a word longer than a line is split
        {"ab\n\ncd", -1, {"ab", "", "cd"}},          // new lines, also empty ones
        // Chinese (# below) breaks between any two characters...
        {"中文字体", 50, {"##", "##"}},
        {"你好，世界", 50, {"#", "##", "##"}},  // ...but a comma never starts a line
        {"ok中文", 45, {"ok#", "#"}},
        {"x", 0, {"x"}},                              // a line holds at least one character
        {"", 100, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lines(c.text, c.width), c.expected);
    }
}

TEST(TextLayout, MalformedUtf8BecomesReplacementCharacters) {
    std::vector<char32_t> codes;
    // After the valid 中 come nine bytes that form no character: two of a sequence cut short, two
    // more that do not complete, an overlong pair and three of an unfinished four-byte sequence.
    // The result holds nine replacement characters for them, so a bad sequence costs one per byte,
    // not one per sequence.
    ui_detail::decodeUtf8("a\xFF\xC3\xA9\xE4\xB8\xAD\xE4\xB8\xED\x80\xC0\xAF\xF0\x9F\x98", codes);
    EXPECT_EQ(codes, (std::vector<char32_t>{U'a', 0xFFFD, U'é', U'中', 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
                                            0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}));
}

class Texts : public UiFixture {
protected:
    // Makes a label on the canvas whose rectangle is given in canvas units from the bottom left.
    // The engine owns the component; the reference lets a test change it between frames.
    Text& text(std::string value, Rect rect, int size = 32) {
        Text& label = element("Label", rect).addComponent<Text>();
        label.text = std::move(value);
        label.fontSize = size;
        return label;
    }
    /// Pixels brighter than the background inside and outside a screen rectangle.
    static std::pair<int, int> litPixels(const Image& image, Rect rect) {
        int inside = 0, outside = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                Rgba8 c = image.at(x, y);
                // The background is black, so a sum of the three channels below 60 out of 765
                // counts as background. Very faint edge pixels are thereby ignored, inside and
                // outside alike.
                if (c.r + c.g + c.b < 60) continue;
                // Image rows run downwards while screen y runs upwards, and the half moves the
                // sample to the pixel's centre. In an image 720 high, row 0 becomes y = 719.5 and
                // row 719 becomes y = 0.5.
                Vec2 screen{static_cast<float>(x) + 0.5f, static_cast<float>(image.height - y) - 0.5f};
                (rect.contains(screen) ? inside : outside)++;
            }
        }
        return {inside, outside};
    }
};

TEST_F(Texts, ChineseAndLatinDrawInsideTheirRectangle) {
    // The test stops here without a font, since the label would draw nothing and the pixel counts
    // below would tell nothing about layout.
    ASSERT_TRUE(ui.fonts().available()) << "no font with Chinese coverage on this machine";
    Rect rect{200, 300, 400, 120};
    Text& label = text("冰与火 Ember & Frost", rect);
    label.alignment = TextAnchor::MiddleCenter;
    auto [inside, outside] = litPixels(drawn(), rect);
    EXPECT_GT(inside, 400);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(label.lineCount(), 1);

    // Narrower, it wraps to more lines, still inside when there is room.
    label.gameObject().getComponent<RectTransform>()->sizeDelta = {150, 120};
    // The element is pinned by its bottom left corner, so the smaller size keeps that corner at
    // 200, 300 and the expected rectangle differs from the first in its width alone.
    auto [narrowInside, narrowOutside] = litPixels(drawn(), {200, 300, 150, 120});
    EXPECT_GT(label.lineCount(), 1);
    EXPECT_GT(narrowInside, 400);
    EXPECT_EQ(narrowOutside, 0);
}

TEST_F(Texts, AlignmentPlacesTheBlock) {
    ASSERT_TRUE(ui.fonts().available());
    Rect rect{100, 100, 600, 300};
    Text& label = text("Hi", rect);
    struct Case {
        TextAnchor anchor;
        Rect region;  // the ninth of the rectangle the text must be in
    };
    // The 600 by 300 rectangle splits into cells of 200 by 100. Since y grows upwards, the upper
    // row starts at 100 + 200 = 300 and the right column at 100 + 400 = 500.
    const Case cases[] = {
        {TextAnchor::UpperLeft, {100, 300, 200, 100}},   {TextAnchor::MiddleCenter, {300, 200, 200, 100}},
        {TextAnchor::LowerRight, {500, 100, 200, 100}},  {TextAnchor::UpperRight, {500, 300, 200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        // One label is reused for the four cases, so this also shows that a changed alignment
        // takes effect on the next drawn frame.
        label.alignment = c.anchor;
        auto [inside, outside] = litPixels(drawn(), c.region);
        EXPECT_GT(inside, 50);
        EXPECT_EQ(outside, 0);
    }
}

TEST_F(Texts, RenderedAgainOnlyWhenWhatItShowsChanges) {
    ASSERT_TRUE(ui.fonts().available());
    Text& label = text("Score 100", {100, 100, 400, 100});
    drawn();
    drawn();
    // Two frames were drawn from an unchanged label, and the second must come from the cache.
    EXPECT_EQ(label.renderCount(), 1);
    label.color = {1, 0, 0, 0.5f};  // colours are tints: no new rendering
    label.gameObject().transform().setLocalPosition({30, 0, 0});
    drawn();
    EXPECT_EQ(label.renderCount(), 1);
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes pile up on the same label, as none is undone. Each is drawn twice and must raise
    // the count by exactly one, so it runs from 1 to 6 over the five entries: the first draw
    // renders again and the second reuses the result.
    const Change changes[] = {
        {"text", [&] { label.text = "Score 200"; }},
        {"size", [&] { label.fontSize = 20; }},
        {"outline", [&] { label.outlineWidth = 2; }},
        {"wrap width", [&] { label.gameObject().getComponent<RectTransform>()->sizeDelta.x = 300; }},
        {"alignment column", [&] { label.alignment = TextAnchor::UpperRight; }},
    };
    int expected = 1;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        drawn();
        drawn();
        EXPECT_EQ(label.renderCount(), ++expected);
    }
    // Glyphs are rendered once per size and outline: new text of known letters renders none.
    std::size_t glyphs = ui.fonts().glyphRenders();
    // The new text uses just the characters of "Score 200", which was drawn last at size 20 with
    // outline 2, the settings still in force. The text itself is new, but the glyph count must
    // stay the same.
    label.text = "Score 020";
    drawn();
    EXPECT_EQ(ui.fonts().glyphRenders(), glyphs);
}

// The engine is put together by hand here because the fixture creates its UI system with default
// settings, and this test needs a font path that leads nowhere. The log capture comes first so
// that it also sees messages from the set-up.
TEST(TextFont, MissingFontIsOneErrorLineAndDrawsNothing) {
    LogCapture capture;
    Engine engine;
    registerUiComponents(engine.registry());
    RenderSystem& render = engine.addSystem<RenderSystem>(engine, RenderSettings{UiFixture::noSprites()});
    std::string error;
    ASSERT_TRUE(render.useSoftwareTarget(error)) << error;
    UiSystem& ui = engine.addSystem<UiSystem>(engine, UiSettings{"/nonexistent/font.ttf"});
    GameObject& canvas = engine.createObject("Canvas");
    canvas.addComponent<Canvas>();
    // Three labels over two frames give six occasions to report the missing font, yet one error
    // line is expected.
    for (int i = 0; i < 3; ++i) {
        GameObject& object = engine.createObject("Label", &canvas);
        object.addComponent<RectTransform>().stretch();
        object.addComponent<Text>().text = "你好";
    }
    render.drawFrame();
    render.drawFrame();
    EXPECT_FALSE(ui.fonts().available());
    EXPECT_EQ(capture.count(LogLevel::Error), 1u);
    EXPECT_TRUE(capture.contains("/nonexistent/font.ttf", LogLevel::Error));
    std::optional<Image> pixels = render.readPixels();
    ASSERT_TRUE(pixels);
    // This is the middle of the 1280x720 screen, which the stretched labels cover.
    Rgba8 centre = pixels->atScreen(640, 360);
    EXPECT_EQ(centre.r + centre.g + centre.b, 0);
}

}  // namespace
}  // namespace engine::testing
