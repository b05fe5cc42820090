/*
 * Loads sprite images by name, keeps them decoded, and makes the form the current target draws: an
 * SDL texture or a software bitmap. Without a target only the size in the file's header is read,
 * and decoding waits until texture is first called with a target. Switching targets drops the
 * drawable forms but keeps the decoded surfaces, so nothing is read from disk again. A name that
 * cannot be loaded gets a placeholder entry, cached like any other, so it is reported once and not
 * retried.
 */
#include "render/texture_cache.hpp"

#include "engine/core/log.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <utility>


namespace engine::render_detail {

// Accepts relative names with forward slashes, such as "ui/icon". Rejects empty names, a leading
// slash, backslashes, embedded zero characters and any part that is empty, "." or "..".
bool isSafeSpriteName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    // The bound includes name.size() so that a trailing slash is caught: for "a/" the second round
    // starts at 2 and finds an empty part.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

namespace {

// Width and height from a PNG's signature and IHDR chunk; none when the start of the file is
// not that of a PNG of a drawable size (the full decode then says what is wrong).
std::optional<std::pair<int, int>> pngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 24> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()))) return std::nullopt;
    // Eight signature bytes, then the first chunk's length of 13 and its type IHDR. Width and
    // height follow at offsets 16 and 20.
    static constexpr std::array<unsigned char, 16> kStart = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                                             0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    if (!std::equal(kStart.begin(), kStart.end(), head.begin())) return std::nullopt;
    // PNG stores numbers with the high byte first: the bytes 0, 0, 1, 64 give 256 + 64 = 320.
    auto big = [&head](std::size_t at) {
        return (std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) |
               (std::uint32_t{head[at + 2]} << 8) | std::uint32_t{head[at + 3]};
    };
    const std::uint32_t width = big(16);
    const std::uint32_t height = big(20);
    constexpr std::uint32_t kLargest = 16384;
    if (width == 0 || height == 0 || width > kLargest || height > kLargest) return std::nullopt;
    return std::pair{static_cast<int>(width), static_cast<int>(height)};
}

// Images are kept in the software target's own pixel format, so that its blits need no
// per-pixel conversion. Takes ownership of `surface`.
SDL_Surface* toDrawingFormat(SDL_Surface* surface) {
    if (surface->format->format == SDL_PIXELFORMAT_ARGB8888) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    // The original is freed even when the conversion failed, so the caller has nothing to release
    // on a null result.
    SDL_FreeSurface(surface);
    return converted;
}

bool isOpaque(SDL_Surface* surface) {
    // A surface that cannot be read counts as not opaque.
    if (SDL_LockSurface(surface) != 0) return false;
    bool opaque = true;
    for (int row = 0; row < surface->h && opaque; ++row) {
        // Rows are stepped by pitch, not by width, because SDL may pad them.
        const auto* pixels = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                             static_cast<std::ptrdiff_t>(row) * surface->pitch);
        for (int column = 0; column < surface->w; ++column) {
            if ((pixels[column] & 0xFF000000u) != 0xFF000000u) {  // ARGB8888: alpha on top
                opaque = false;
                break;
            }
        }
    }
    SDL_UnlockSurface(surface);
    return opaque;
}

}  // namespace

TextureCache::TextureCache(std::filesystem::path folder) : m_folder(std::move(folder)) {
    // SDL_image wants its PNG codec started once per process.
    static const bool started = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    (void)started;
}

TextureCache::~TextureCache() {
    for (auto& [name, entry] : m_entries) {
        // Textures go while their renderer still exists, so the owner has to detach the target
        // before destroying it. SDL_FreeSurface accepts the null surface of an undecoded entry.
        releaseTexture(entry);
        SDL_FreeSurface(entry.surface);
    }
}

// Drops only what was made for one target. The surface stays, and texture() builds a new drawable
// form from it when next asked.
void TextureCache::releaseTexture(TextureEntry& entry) {
    if (entry.texture) SDL_DestroyTexture(entry.texture);
    entry.texture = nullptr;
    entry.bitmap.reset();
}

// With null the cache has no target: image() still gives sizes, while texture() returns null.
void TextureCache::setTarget(SDL_Renderer* renderer) {
    for (auto& [name, entry] : m_entries) releaseTexture(entry);
    m_renderer = renderer;
    m_software = false;
}

void TextureCache::setSoftwareTarget() {
    for (auto& [name, entry] : m_entries) releaseTexture(entry);
    m_renderer = nullptr;
    m_software = true;
}

// Enough for sizes only. The entry may still be undecoded and have no surface; texture() is the
// call that makes it drawable.
TextureEntry& TextureCache::image(std::string_view name) {
    auto found = m_entries.find(name);
    if (found != m_entries.end()) return found->second;
    return load(name);
}

// Returns an entry ready for the current target, decoding and converting on first use. Null when
// there is no target or the image could not be turned into its drawable form, so callers must
// check.
TextureEntry* TextureCache::texture(std::string_view name) {
    TextureEntry* found = &image(name);
    if (found->undecoded) found = &decode(name, *found);
    TextureEntry& entry = *found;
    if (!entry.surface) return nullptr;
    if (m_software) {
        if (!entry.bitmap && !makeBitmap(name, entry, nullptr)) return nullptr;
        return &entry;
    }
    if (!m_renderer) return nullptr;
    if (!entry.texture) {
        entry.texture = SDL_CreateTextureFromSurface(m_renderer, entry.surface);
        if (!entry.texture) {
            log::error("Render: cannot make a texture for sprite '{}': {}", name, SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        // Each newly made texture or bitmap gets the next number, so a changed serial shows that
        // an entry's drawable form was rebuilt.
        entry.serial = m_nextSerial++;
        SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
    }
    return &entry;
}

// Fills a bitmap from the decoded surface, reusing the given one if there is one. On failure the
// entry's bitmap and serial stay as they were.
bool TextureCache::makeBitmap(std::string_view name, TextureEntry& entry, std::unique_ptr<Bitmap> reuse) {
    if (SDL_LockSurface(entry.surface) != 0) {
        log::error("Render: cannot read sprite '{}': {}", name, SDL_GetError());
        return false;
    }
    if (!reuse) reuse = std::make_unique<Bitmap>();
    reuse->assignStraight(entry.surface->pixels, entry.surface->w, entry.surface->h, entry.surface->pitch);
    SDL_UnlockSurface(entry.surface);
    entry.bitmap = std::move(reuse);
    entry.serial = m_nextSerial++;
    return true;
}

TextureEntry& TextureCache::load(std::string_view name) {
    if (!isSafeSpriteName(name)) return placeholder(name, "the name must stay inside the sprite folder");
    std::filesystem::path file = m_folder / (std::string(name) + ".png");
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return placeholder(name, "no file " + file.string());
    // Nothing is drawn without a target: the size from the file's header is all anyone asks,
    // and the pixels are read when a target first draws the image.
    if (!m_renderer && !m_software) {
        // If the header cannot be used, the file is decoded right away below, which either
        // succeeds or logs the reason.
        if (std::optional<std::pair<int, int>> size = pngSize(file)) {
            TextureEntry& entry = m_entries[std::string(name)];
            entry.width = size->first;
            entry.height = size->second;
            entry.undecoded = true;
            return entry;
        }
    }
    return decode(name, file);
}

TextureEntry& TextureCache::decode(std::string_view name, TextureEntry& entry) {
    // Saved first, because decoding writes the real size into this same entry.
    const int width = entry.width;
    const int height = entry.height;
    // Cleared before the attempt, so that a file that fails to decode becomes a placeholder and is
    // not tried again on each draw.
    entry.undecoded = false;
    // Fills the same entry, so references to it stay good.
    TextureEntry& decoded = decode(name, m_folder / (std::string(name) + ".png"));
    // A placeholder has its own fixed size, so comparing it would only add a second, misleading
    // warning.
    if (!decoded.placeholder && (decoded.width != width || decoded.height != height)) {
        log::warn("Render: sprite '{}' is {}x{}, its header said {}x{}", name, decoded.width, decoded.height, width,
                  height);
    }
    return decoded;
}

TextureEntry& TextureCache::decode(std::string_view name, const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return placeholder(name, file.string() + ": " + IMG_GetError());
    SDL_Surface* surface = toDrawingFormat(loaded);
    if (!surface) return placeholder(name, file.string() + ": " + SDL_GetError());
    TextureEntry& entry = m_entries[std::string(name)];
    entry.surface = surface;
    entry.width = surface->w;
    entry.height = surface->h;
    entry.opaque = isOpaque(surface);
    return entry;
}

TextureEntry& TextureCache::placeholder(std::string_view name, std::string_view why) {
    log::warn("Render: missing sprite '{}' ({}); drawing a magenta placeholder", name, why);
    TextureEntry& entry = m_entries[std::string(name)];
    // A single pixel is enough for a flat colour. The entry reports kPlaceholderSize instead, and
    // that is the size callers lay out with.
    entry.surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    if (entry.surface) SDL_FillRect(entry.surface, nullptr, SDL_MapRGBA(entry.surface->format, 255, 0, 255, 255));
    entry.width = kPlaceholderSize;
    entry.height = kPlaceholderSize;
    entry.placeholder = true;
    entry.opaque = true;
    return entry;
}

// Stores raw RGBA pixels under a name, replacing any image or placeholder already there. The byte
// count must match exactly: 2x3 pixels need 24 bytes.
bool TextureCache::setImage(std::string_view name, int width, int height, std::span<const std::uint8_t> rgba) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u) {
        log::error("Render: image '{}' of {}x{} needs {}x{}x4 bytes, got {}", name, width, height, width, height,
                   rgba.size());
        return false;
    }
    // The bytes are only read while converting.
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), width, height, 32,
                                                           width * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* surface = view ? SDL_ConvertSurfaceFormat(view, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_FreeSurface(view);
    // Everything that can fail comes before the entry is touched, so a failure keeps the old
    // image.
    if (!surface) {
        log::error("Render: cannot hold image '{}': {}", name, SDL_GetError());
        return false;
    }
    TextureEntry& entry = m_entries[std::string(name)];
    // A text that changes every frame replaces its image every frame: its bitmap's memory is
    // reused.
    std::unique_ptr<Bitmap> previous = std::move(entry.bitmap);
    releaseTexture(entry);
    SDL_FreeSurface(entry.surface);
    // Also clears the undecoded and placeholder flags. With undecoded left set, texture() would
    // read the file and overwrite this image.
    entry = TextureEntry{};
    entry.surface = surface;
    entry.width = width;
    entry.height = height;
    entry.opaque = isOpaque(surface);
    // Rebuilt at once only if a bitmap existed; otherwise texture() makes one on the first draw.
    if (m_software && previous) makeBitmap(name, entry, std::move(previous));
    return true;
}

}  // namespace engine::render_detail
