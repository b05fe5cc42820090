/*
 * Looks up transformed copies of bitmaps and draws new ones through the blitter. A lookup stamps
 * its entry with the current frame number, and both the decision to copy and the eviction compare
 * such stamps, so beginFrame() has to run before each frame's lookups. A running byte total rises
 * with each new copy and falls with each evicted one, which holds the copies to the budget.
 */
#include "render/transform_cache.hpp"

#include "render/blitter.hpp"

#include <cmath>
#include <functional>

namespace engine::render_detail {

std::size_t TransformCache::KeyHash::operator()(const Key& key) const noexcept {
    std::size_t hash = std::hash<std::uint64_t>{}(key.image);
    for (int part : {key.source.x, key.source.y, key.source.width, key.source.height, key.width, key.height,
                     key.angleHundredths, key.flip}) {
        // Mixing the running hash into each step makes field order count, so 64 x 32 and 32 x 64
        // normally hash differently.
        hash ^= std::hash<int>{}(part) + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
    }
    return hash;
}

void TransformCache::clear() {
    m_entries.clear();
    m_bytes = 0;
}

std::size_t TransformCache::copies() const {
    std::size_t count = 0;
    for (const auto& [key, entry] : m_entries) count += entry.copy ? 1u : 0u;
    return count;
}

void TransformCache::beginFrame() {
    ++m_frame;
    // At frame 180 this drops entries last used before frame 60, including those that never got a
    // copy.
    if (m_frame % 60 == 0) evict(m_frame - kIdleFrames);
}

void TransformCache::evict(std::int64_t olderThan) {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second.lastUsed < olderThan) {
            m_bytes -= it->second.bytes;
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

const Bitmap* TransformCache::find(const Bitmap& image, const Key& key) {
    if (key.width <= 0 || key.height <= 0 || key.width > kLargestSide || key.height > kLargestSide) return nullptr;
    auto [it, inserted] = m_entries.try_emplace(key);
    Entry& entry = it->second;
    std::int64_t previous = entry.lastUsed;
    entry.lastUsed = m_frame;
    if (entry.copy) return entry.copy.get();
    // A new entry's stamp is 0, which in frame 1 would pass for the previous frame, so `inserted`
    // is tested as well.
    if (inserted || previous < m_frame - 1) return nullptr;  // not asked for on consecutive frames yet
    if (previous == m_frame) return nullptr;                 // a second draw in the first frame
    const PixelRect size = copySize(key);
    const std::size_t bytes = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 4u;
    if (bytes > kLargestCopy) return nullptr;
    if (m_bytes + bytes > kByteBudget) {
        // This key was stamped with m_frame above, so `entry` survives the eviction, as do copies
        // already handed out this frame.
        evict(m_frame);  // only what this frame has not used yet
        if (m_bytes + bytes > kByteBudget) return nullptr;
    }
    entry.copy = std::make_unique<Bitmap>(make(image, key));
    // Eviction subtracts this stored figure, so it must equal what is added to m_bytes.
    entry.bytes = entry.copy->bytes();
    m_bytes += entry.bytes;
    return entry.copy.get();
}

namespace {

double radiansOf(const TransformCache::Key& key) {
    return static_cast<double>(key.angleHundredths) / 100.0 * 3.14159265358979323846 / 180.0;
}

bool quarterTurns(const TransformCache::Key& key) {
    return key.angleHundredths % 9000 == 0;
}

}  // namespace

PixelRect TransformCache::copySize(const Key& key) {
    if (quarterTurns(key)) {
        // 9000 and 27000 give odd quotients and swap the sides; 18000 gives 2 and keeps them.
        bool sideways = (key.angleHundredths / 9000) % 2 != 0;
        return {0, 0, sideways ? key.height : key.width, sideways ? key.width : key.height};
    }
    // The turned rectangle's bounding box, with a pixel to spare for its smooth edges.
    double cosine = std::abs(std::cos(radiansOf(key)));
    double sine = std::abs(std::sin(radiansOf(key)));
    // A 100 x 50 rectangle turned by 45 degrees spans 106.07 both ways, giving a 109 x 109 copy.
    return {0, 0, static_cast<int>(std::ceil(key.width * cosine + key.height * sine)) + 2,
            static_cast<int>(std::ceil(key.width * sine + key.height * cosine)) + 2};
}

Bitmap TransformCache::make(const Bitmap& image, const Key& key) {
    const double radians = radiansOf(key);
    const PixelRect size = copySize(key);
    const int width = size.width;
    const int height = size.height;
    Bitmap copy(width, height);
    const auto cosine = static_cast<float>(std::cos(radians));
    const auto sine = static_cast<float>(std::sin(radians));
    // Pixels run y down, so this turn is clockwise on screen.
    auto turn = [&](Vec2 v) { return Vec2{v.x * cosine - v.y * sine, v.x * sine + v.y * cosine}; };
    const auto w = static_cast<float>(key.width);
    const auto h = static_cast<float>(key.height);
    const Vec2 across{(key.flip & kFlipHorizontal) ? -w : w, 0.0f};
    const Vec2 up{0.0f, (key.flip & kFlipVertical) ? h : -h};
    const Vec2 centre{static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f};
    TextureMapping mapping;
    // Stepping back half of both edges keeps the rectangle centred, flipped or not. For 4 x 2
    // turned by 90 degrees the copy is 2 x 4, the origin lands on (0, 0), across becomes (0, 4)
    // and up (2, 0).
    mapping.origin = centre + turn((across + up) * -0.5f);
    mapping.across = turn(across);
    mapping.up = turn(up);
    mapping.x0 = static_cast<float>(key.source.x);
    mapping.y0 = static_cast<float>(key.source.y);
    mapping.x1 = static_cast<float>(key.source.x + key.source.width);
    mapping.y1 = static_cast<float>(key.source.y + key.source.height);
    Blitter blitter(copy);
    // Quarter turns fill the copy exactly, without the spare pixels that smooth edges need.
    blitter.drawQuad(image, mapping, Tint{}, quarterTurns(key) ? Blitter::Edges::Hard : Blitter::Edges::Smooth);
    copy.findRuns();
    return copy;
}

}  // namespace engine::render_detail
