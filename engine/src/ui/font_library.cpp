/*
 * Finds the UI font, opens it per size and outline, and turns characters into cached coverage
 * bitmaps and advances. The public queries reach the font through font(), which calls available()
 * and so triggers the single search and opening on first use. Sizes are clamped before they become
 * cache keys, so an oversized request shares the entries of the largest size. Handles live until
 * the destructor, while the glyph and advance caches are emptied whenever they fill up.
 */
#include "ui/font_library.hpp"

#include "engine/core/log.hpp"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>

namespace engine::ui_detail {
namespace {

constexpr const char* kPreferredFamily = "WenQuanYi Micro Hei";

// Packs size, outline and character into separate bit ranges: size 16, outline 2 and 'A' give
// 0x0010000200000041. The outline must not be negative, or its sign bits would spill into the
// size.
std::uint64_t glyphKey(int pixelSize, int outline, char32_t c) {
    return (static_cast<std::uint64_t>(pixelSize) << 48) | (static_cast<std::uint64_t>(outline) << 32) |
           static_cast<std::uint64_t>(c);
}

// The first font file of a pattern's matches, or empty.
std::optional<FontFace> firstMatch(FcConfig* config, FcPattern* pattern) {
    std::optional<FontFace> found;
    FcObjectSet* fields = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, static_cast<char*>(nullptr));
    // FcFontList returns only fonts that really match, without substituting a near one, so an
    // empty result lets the caller try its next pattern.
    FcFontSet* set = fields ? FcFontList(config, pattern, fields) : nullptr;
    if (set) {
        // A stable pick: the first by file name, then face index.
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* file = nullptr;
            int index = 0;
            // The string belongs to the font set; the path built below copies it before the set is
            // destroyed.
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
            FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
            FontFace face{std::filesystem::path(reinterpret_cast<const char*>(file)), index};
            if (!found || face.file < found->file || (face.file == found->file && face.index < found->index)) {
                found = face;
            }
        }
        FcFontSetDestroy(set);
    }
    if (fields) FcObjectSetDestroy(fields);
    return found;
}

}  // namespace

std::optional<FontFace> findChineseFont(std::string& error) {
    // A private configuration, released after the search: the process-wide one is never
    // freed, and other code in the process may be using it.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) {
        error = "fontconfig could not start";
        return std::nullopt;
    }
    std::optional<FontFace> face;
    if (FcPattern* byFamily = FcPatternCreate()) {
        FcPatternAddString(byFamily, FC_FAMILY, reinterpret_cast<const FcChar8*>(kPreferredFamily));
        face = firstMatch(config, byFamily);
        FcPatternDestroy(byFamily);
    }
    // Reached when the preferred family is not installed: any font that fontconfig lists for
    // Simplified Chinese will do.
    if (!face) {
        if (FcPattern* byLanguage = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=zh-cn"))) {
            face = firstMatch(config, byLanguage);
            FcPatternDestroy(byLanguage);
        }
    }
    FcConfigDestroy(config);
    if (!face) error = "no font with Chinese coverage is installed (install fonts-wqy-microhei)";
    return face;
}

FontLibrary::FontLibrary(std::filesystem::path file) : m_requested(std::move(file)) {}

FontLibrary::~FontLibrary() {
    // The fonts must be closed before TTF_Quit shuts the library down.
    for (auto& [key, handle] : m_fonts) TTF_CloseFont(handle);
    if (m_ttfStarted) TTF_Quit();
}

bool FontLibrary::available() {
    if (!m_tried) {
        // Set before opening, so a failure is remembered too and the search and its error line are
        // not repeated.
        m_tried = true;
        m_available = open();
    }
    return m_available;
}

bool FontLibrary::open() {
    std::string error;
    if (!m_requested.empty()) {
        // A requested file is taken as it is, with face 0; whether it can be opened shows at the
        // probe below.
        m_face = {m_requested, 0};
    } else if (std::optional<FontFace> found = findChineseFont(error)) {
        m_face = *found;
    } else {
        log::error("UI: {}; texts will not be drawn", error);
        return false;
    }
    if (TTF_Init() != 0) {
        log::error("UI: the font renderer could not start: {}; texts will not be drawn", TTF_GetError());
        return false;
    }
    // Recorded as soon as TTF_Init succeeds, so the destructor balances it even when the probe
    // fails.
    m_ttfStarted = true;
    // Opening once proves the file; sizes open on demand.
    TTF_Font* probe = TTF_OpenFontIndex(m_face.file.c_str(), 16, m_face.index);
    if (!probe) {
        log::error("UI: cannot open font '{}': {}; texts will not be drawn", m_face.file.string(), TTF_GetError());
        return false;
    }
    // The probe stays as the plain 16 pixel font, and the destructor closes it with the others.
    m_fonts[{16, 0}] = probe;
    return true;
}

TTF_Font* FontLibrary::font(int pixelSize, int outline) {
    if (!available()) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    auto found = m_fonts.find({pixelSize, outline});
    if (found != m_fonts.end()) return found->second;
    TTF_Font* handle = TTF_OpenFontIndex(m_face.file.c_str(), pixelSize, m_face.index);
    if (!handle) {
        log::error("UI: cannot open font '{}' at {} px: {}", m_face.file.string(), pixelSize, TTF_GetError());
        return nullptr;
    }
    // Hinting and outline are settings of the handle itself, which is why each size and outline
    // pair has its own.
    TTF_SetFontHinting(handle, TTF_HINTING_LIGHT);
    if (outline > 0) TTF_SetFontOutline(handle, outline);
    m_fonts[{pixelSize, outline}] = handle;
    return handle;
}

FontMetrics FontLibrary::metrics(int pixelSize) {
    TTF_Font* handle = font(pixelSize, 0);
    if (!handle) return {};
    return {TTF_FontHeight(handle), TTF_FontLineSkip(handle)};
}

int FontLibrary::advance(int pixelSize, char32_t c) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    std::uint64_t key = glyphKey(pixelSize, 0, c);
    auto found = m_advances.find(key);
    if (found != m_advances.end()) return found->second;
    TTF_Font* handle = font(pixelSize, 0);
    if (!handle) return 0;
    // U+FFFD stands in for a missing character, but the result is cached under the character asked
    // for, so the lookup is not repeated.
    Uint32 code = TTF_GlyphIsProvided32(handle, c) ? c : 0xFFFD;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advanceX = 0;
    if (TTF_GlyphMetrics32(handle, code, &minX, &maxX, &minY, &maxY, &advanceX) != 0) advanceX = 0;
    // Emptied before the insert, so the new entry survives and the cache never exceeds kMaxGlyphs.
    if (m_advances.size() >= kMaxGlyphs) m_advances.clear();
    m_advances.emplace(key, advanceX);
    return advanceX;
}

const Glyph* FontLibrary::glyph(int pixelSize, int outline, char32_t c) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    // Keeps the outline non-negative and small enough for its bits in the key.
    outline = std::clamp(outline, 0, pixelSize);
    std::uint64_t key = glyphKey(pixelSize, outline, c);
    auto found = m_glyphs.find(key);
    if (found != m_glyphs.end()) return &found->second;
    TTF_Font* handle = font(pixelSize, outline);
    if (!handle) return nullptr;

    Glyph glyph;
    Uint32 code = TTF_GlyphIsProvided32(handle, c) ? c : 0xFFFD;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advanceX = 0;
    TTF_GlyphMetrics32(handle, code, &minX, &maxX, &minY, &maxY, &advanceX);
    // Taken from the plain font, so an outlined glyph moves the pen exactly as far as the one
    // drawn over it.
    glyph.advance = advance(pixelSize, c);
    // The bitmap starts left of the pen when the glyph reaches back (minX < 0); an outline
    // grows it by its width on every side.
    glyph.offsetX = std::min(0, minX) - outline;
    // Drawn in white because only the alpha is kept; colour is not part of the cached glyph. If
    // rendering fails, the glyph keeps its advance and an empty bitmap, and is cached like that.
    if (SDL_Surface* drawn = TTF_RenderGlyph32_Blended(handle, code, SDL_Color{255, 255, 255, 255})) {
        // RGBA32 fixes the byte order as R, G, B, A on every platform, so alpha is byte 3 of each
        // pixel in the loop below.
        SDL_Surface* pixels = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(drawn);
        if (pixels) {
            glyph.width = pixels->w;
            glyph.height = pixels->h;
            glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height));
            SDL_LockSurface(pixels);
            for (int y = 0; y < glyph.height; ++y) {
                // Rows are stepped by pitch, since a surface may pad them beyond width * 4 bytes;
                // the coverage is packed without padding.
                const auto* row = static_cast<const std::uint8_t*>(pixels->pixels) + y * pixels->pitch;
                for (int x = 0; x < glyph.width; ++x) {
                    glyph.coverage[static_cast<std::size_t>(y * glyph.width + x)] = row[x * 4 + 3];
                }
            }
            SDL_UnlockSurface(pixels);
            SDL_FreeSurface(pixels);
        }
    }
    ++m_glyphRenders;
    // Clearing invalidates glyph pointers handed out earlier, so it comes before the insert whose
    // address is returned.
    if (m_glyphs.size() >= kMaxGlyphs) m_glyphs.clear();
    return &m_glyphs.emplace(key, std::move(glyph)).first->second;
}

}  // namespace engine::ui_detail
