#pragma once
// Sprite images by name. Each image is loaded once from <folder>/<name>.png into a surface
// (without a target only its size is read until one draws it), and turned into what the
// current target draws from on first use: a texture for an SDL
// renderer, a premultiplied bitmap for the software renderer. A missing image is warned
// about once and drawn as a magenta placeholder.
#include "render/bitmap.hpp"

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine::render_detail {

struct TextureEntry {
    SDL_Surface* surface = nullptr;  ///< ARGB8888, straight alpha
    SDL_Texture* texture = nullptr;  ///< for an SDL renderer target; null until first use
    std::unique_ptr<Bitmap> bitmap;  ///< for the software target; null until first use
    int width = 0;
    int height = 0;
    bool placeholder = false;
    /// Only the size is known yet (read from the file without a target); the pixels are
    /// read on first draw.
    bool undecoded = false;
    /// Every pixel has full alpha: drawn untinted and unturned it needs no blending.
    bool opaque = false;
    /// Unique per texture or bitmap ever made, so copies made from an old one are never reused.
    std::uint64_t serial = 0;

    /// True when the current target can draw this entry.
    bool drawable() const { return texture != nullptr || bitmap != nullptr; }
};

class TextureCache {
public:
    /// Size of the placeholder drawn for a missing image.
    static constexpr int kPlaceholderSize = 100;

    explicit TextureCache(std::filesystem::path folder);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// Drops every texture and bitmap and makes textures for `renderer` (null: none) on demand.
    void setTarget(SDL_Renderer* renderer);
    /// Drops every texture and bitmap and makes bitmaps for the software renderer on demand.
    void setSoftwareTarget();

    /// The entry for `name`, loading the image on first use. Never null.
    TextureEntry& image(std::string_view name);
    /// The entry with its texture or bitmap made for the current target; null without a
    /// target or when it cannot be made.
    TextureEntry* texture(std::string_view name);

    bool setImage(std::string_view name, int width, int height, std::span<const std::uint8_t> rgba);

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };
    TextureEntry& load(std::string_view name);
    /// Reads the pixels of an image file into the entry of `name` (a placeholder when it
    /// cannot).
    TextureEntry& decode(std::string_view name, const std::filesystem::path& file);
    /// Reads the pixels of an undecoded entry, in place.
    TextureEntry& decode(std::string_view name, TextureEntry& entry);
    /// Turns the entry's surface into its bitmap, in `reuse` when given. False (logged) when
    /// the surface cannot be read.
    bool makeBitmap(std::string_view name, TextureEntry& entry, std::unique_ptr<Bitmap> reuse);
    TextureEntry& placeholder(std::string_view name, std::string_view why);
    void releaseTexture(TextureEntry& entry);

    std::filesystem::path m_folder;
    SDL_Renderer* m_renderer = nullptr;
    bool m_software = false;
    std::unordered_map<std::string, TextureEntry, Hash, std::equal_to<>> m_entries;
    std::uint64_t m_nextSerial = 1;
};

/// True for names that stay inside the sprite folder: no empty name, no absolute path,
/// no "..", no backslash.
bool isSafeSpriteName(std::string_view name);

}  // namespace engine::render_detail
