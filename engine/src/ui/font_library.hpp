#pragma once
// The UI font: found once (a given file, else through fontconfig: "WenQuanYi Micro Hei",
// then any font covering Chinese), opened once per pixel size, and its glyphs rendered once
// per size and outline width into coverage bitmaps. A font that cannot be found or opened
// logs one error line; every text then draws nothing.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;  // SDL_ttf's handle; SDL stays out of this header

namespace engine::ui_detail {

struct FontFace {
    std::filesystem::path file;
    int index = 0;  ///< face in a collection (.ttc)
};

/// A font with Chinese coverage through fontconfig, preferring WenQuanYi Micro Hei. Empty
/// with `error` set when the machine has none.
std::optional<FontFace> findChineseFont(std::string& error);

struct Glyph {
    int width = 0;    ///< bitmap size in pixels
    int height = 0;
    int offsetX = 0;  ///< bitmap column 0 relative to the pen; the top row is the line top
    int advance = 0;
    std::vector<std::uint8_t> coverage;  ///< width * height, rows from the top
};

struct FontMetrics {
    int height = 0;    ///< ascent + descent
    int lineSkip = 0;  ///< recommended distance between baselines
};

class FontLibrary {
public:
    /// Glyphs kept before the cache is emptied (a guard against unbounded text).
    static constexpr std::size_t kMaxGlyphs = 8192;
    static constexpr int kMaxPixelSize = 512;

    /// With an empty `file`, fontconfig picks the font at first use.
    explicit FontLibrary(std::filesystem::path file = {});
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    /// True when the font could be found and opened (tried once).
    bool available();
    const FontFace& face() const { return m_face; }

    /// Metrics at a pixel size (clamped to 1..kMaxPixelSize); zero when unavailable.
    FontMetrics metrics(int pixelSize);
    /// The glyph of `c` at a size, drawn with an outline of `outline` pixels (0: the plain
    /// glyph). Characters the font lacks come out as its replacement glyph. Null when the
    /// font is unavailable. The pointer is valid until the next call.
    const Glyph* glyph(int pixelSize, int outline, char32_t c);
    /// The advance of `c` at a size, without rendering it.
    int advance(int pixelSize, char32_t c);

    std::size_t cachedGlyphs() const { return m_glyphs.size(); }
    /// Times a glyph bitmap was rendered (not served from the cache).
    std::size_t glyphRenders() const { return m_glyphRenders; }

private:
    TTF_Font* font(int pixelSize, int outline);
    bool open();

    std::filesystem::path m_requested;
    FontFace m_face;
    bool m_tried = false;
    bool m_available = false;
    bool m_ttfStarted = false;
    std::map<std::pair<int, int>, TTF_Font*> m_fonts;
    std::unordered_map<std::uint64_t, Glyph> m_glyphs;
    std::unordered_map<std::uint64_t, int> m_advances;
    std::size_t m_glyphRenders = 0;
};

}  // namespace engine::ui_detail
