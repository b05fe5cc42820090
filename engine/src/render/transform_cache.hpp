#pragma once
// Ready-made copies of images as the software renderer draws them: scaled, mirrored and
// turned. Resampling an image costs several times more than blending it, and static level
// art is drawn with the same transform frame after frame, so a copy made once turns each
// later draw into a plain blit through the copy's runs.
//
// A transform is copied on the second frame in a row that asks for it, so an image that
// turns continuously never fills the cache. Copies unused for a while, or beyond the byte
// budget, are dropped.
#include "render/bitmap.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine::render_detail {

class TransformCache {
public:
    static constexpr int kFlipHorizontal = 1;
    static constexpr int kFlipVertical = 2;

    /// A copy shows `source` (texels of the image) as a width x height rectangle, mirrored by
    /// `flip` and then turned clockwise on screen by angleHundredths / 100 degrees.
    struct Key {
        std::uint64_t image;  ///< the image's serial (see TextureEntry::serial)
        PixelRect source;
        int width;
        int height;
        int angleHundredths;
        int flip;
        bool operator==(const Key& other) const = default;
    };

    static constexpr std::size_t kByteBudget = 48u * 1024u * 1024u;
    static constexpr std::int64_t kIdleFrames = 120;
    /// Larger copies are not made (such an image is mostly off screen anyway): sides past
    /// kLargestSide or more than kLargestCopy bytes. A long strip of ground still fits.
    static constexpr int kLargestSide = 16384;
    static constexpr std::size_t kLargestCopy = 16u * 1024u * 1024u;

    TransformCache() = default;
    TransformCache(const TransformCache&) = delete;
    TransformCache& operator=(const TransformCache&) = delete;

    /// Drops every copy.
    void clear();
    /// Starts a frame: counts frames for ageing and drops idle copies now and then.
    void beginFrame();
    /// The copy for `key` of `image`, made now when this key was also asked for in the
    /// previous frame; null when the caller should draw directly (also for copies too
    /// large to keep). The copy's centre is where
    /// the rectangle's centre goes; it stays valid until the next beginFrame() or clear().
    const Bitmap* find(const Bitmap& image, const Key& key);

    std::size_t bytes() const { return m_bytes; }
    std::size_t copies() const;

    /// Draws the copy for `key` of `image` into a new bitmap (with its runs).
    static Bitmap make(const Bitmap& image, const Key& key);
    /// The size of that copy: the turned rectangle's bounding box.
    static PixelRect copySize(const Key& key);

private:
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept;
    };
    struct Entry {
        std::unique_ptr<Bitmap> copy;  // null: seen, not copied yet
        std::int64_t lastUsed = 0;
        std::size_t bytes = 0;
    };
    void evict(std::int64_t olderThan);

    std::unordered_map<Key, Entry, KeyHash> m_entries;
    std::size_t m_bytes = 0;
    std::int64_t m_frame = 0;
};

}  // namespace engine::render_detail
