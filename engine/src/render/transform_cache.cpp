#include "render/transform_cache.hpp"

#include <cmath>
#include <functional>

namespace engine::render_detail {

bool TransformCache::Key::operator==(const Key& other) const {
    return image == other.image && source.x == other.source.x && source.y == other.source.y &&
           source.w == other.source.w && source.h == other.source.h && width == other.width &&
           height == other.height && angleHundredths == other.angleHundredths && flip == other.flip;
}

std::size_t TransformCache::KeyHash::operator()(const Key& key) const noexcept {
    std::size_t hash = std::hash<std::uint64_t>{}(key.image);
    for (int part : {key.source.x, key.source.y, key.source.w, key.source.h, key.width, key.height,
                     key.angleHundredths, key.flip}) {
        hash ^= std::hash<int>{}(part) + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
    }
    return hash;
}

void TransformCache::clear() {
    for (auto& [key, entry] : m_entries) {
        if (entry.copy.texture) SDL_DestroyTexture(entry.copy.texture);
    }
    m_entries.clear();
    m_bytes = 0;
}

void TransformCache::beginFrame() {
    ++m_frame;
    if (m_frame % 60 == 0) evict(m_frame - kIdleFrames);
}

void TransformCache::evict(std::int64_t olderThan) {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second.lastUsed < olderThan) {
            if (it->second.copy.texture) SDL_DestroyTexture(it->second.copy.texture);
            m_bytes -= it->second.bytes;
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

const TransformCache::Copy* TransformCache::find(SDL_Renderer* renderer, SDL_Texture* image, const Key& key,
                                                 double angle) {
    auto [it, inserted] = m_entries.try_emplace(key);
    Entry& entry = it->second;
    std::int64_t previous = entry.lastUsed;
    entry.lastUsed = m_frame;
    if (entry.copy.texture) return &entry.copy;
    if (inserted || previous < m_frame - 1) return nullptr;  // not asked for on consecutive frames yet
    if (previous == m_frame) return nullptr;                 // a second draw in the first frame
    if (m_bytes > kByteBudget) {
        evict(m_frame);  // only what this frame has not used yet
        if (m_bytes > kByteBudget) return nullptr;
    }
    if (!make(renderer, image, key, angle, entry)) return nullptr;
    m_bytes += entry.bytes;
    return &entry.copy;
}

bool TransformCache::make(SDL_Renderer* renderer, SDL_Texture* image, const Key& key, double angle, Entry& entry) {
    double radians = angle * 3.14159265358979323846 / 180.0;
    double cosine = std::abs(std::cos(radians));
    double sine = std::abs(std::sin(radians));
    // The turned image's bounding box, with a pixel to spare for the filter's edge.
    int width = key.width;
    int height = key.height;
    if (key.angleHundredths != 0) {
        width = static_cast<int>(std::ceil(key.width * cosine + key.height * sine)) + 2;
        height = static_cast<int>(std::ceil(key.width * sine + key.height * cosine)) + 2;
    }
    SDL_Texture* copy = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!copy) return false;
    SDL_Texture* previousTarget = SDL_GetRenderTarget(renderer);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
    SDL_BlendMode drawBlend = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(renderer, &drawBlend);

    bool made = SDL_SetRenderTarget(renderer, copy) == 0;
    if (made) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        // Copy the pixels as they are (alpha included); tint and blending come at draw time.
        SDL_SetTextureBlendMode(image, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(image, 255, 255, 255);
        SDL_SetTextureAlphaMod(image, 255);
        SDL_FRect place{(static_cast<float>(width) - static_cast<float>(key.width)) * 0.5f,
                        (static_cast<float>(height) - static_cast<float>(key.height)) * 0.5f,
                        static_cast<float>(key.width), static_cast<float>(key.height)};
        made = SDL_RenderCopyExF(renderer, image, &key.source, &place, angle, nullptr,
                                 static_cast<SDL_RendererFlip>(key.flip)) == 0;
        SDL_SetTextureBlendMode(image, SDL_BLENDMODE_BLEND);
        SDL_SetRenderTarget(renderer, previousTarget);
    }
    SDL_SetRenderDrawColor(renderer, r, g, b, a);
    SDL_SetRenderDrawBlendMode(renderer, drawBlend);
    if (!made) {
        SDL_DestroyTexture(copy);
        return false;
    }
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    entry.copy = {copy, width, height};
    entry.bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u;
    return true;
}

}  // namespace engine::render_detail
