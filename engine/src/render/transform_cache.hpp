#pragma once
// Ready-made copies of images as the software renderer draws them: scaled, mirrored and
// turned. SDL's software renderer scales and rotates every image on every draw, which costs
// more than the blending itself; static level art is drawn with the same transform frame
// after frame, so a copy made once turns each later draw into a plain blit.
//
// A transform is copied on the second frame in a row that asks for it, so an image that
// turns continuously never fills the cache. Copies unused for a while, or beyond the byte
// budget, are dropped.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace engine::render_detail {

class TransformCache {
public:
    struct Key {
        std::uint64_t image;  ///< the image texture's serial (see TextureEntry::serial)
        SDL_Rect source;
        int width;
        int height;
        int angleHundredths;
        int flip;
        bool operator==(const Key& other) const;
    };
    struct Copy {
        SDL_Texture* texture;
        int width;   ///< of the whole turned copy (its bounding box)
        int height;
    };

    static constexpr std::size_t kByteBudget = 48u * 1024u * 1024u;
    static constexpr std::int64_t kIdleFrames = 120;

    TransformCache() = default;
    ~TransformCache() { clear(); }
    TransformCache(const TransformCache&) = delete;
    TransformCache& operator=(const TransformCache&) = delete;

    /// Drops every copy (the renderer changes or goes away).
    void clear();
    /// Starts a frame: counts frames for ageing and drops idle copies now and then.
    void beginFrame();
    /// The copy for `key`, made now when this key was also asked for in the previous frame;
    /// null when the caller should draw directly.
    const Copy* find(SDL_Renderer* renderer, SDL_Texture* image, const Key& key, double angle);

private:
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept;
    };
    struct Entry {
        Copy copy{nullptr, 0, 0};
        std::int64_t lastUsed = 0;
        std::size_t bytes = 0;
    };
    bool make(SDL_Renderer* renderer, SDL_Texture* image, const Key& key, double angle, Entry& entry);
    void evict(std::int64_t olderThan);

    std::unordered_map<Key, Entry, KeyHash> m_entries;  // no texture: seen once, not copied yet
    std::size_t m_bytes = 0;
    std::int64_t m_frame = 0;
};

}  // namespace engine::render_detail
