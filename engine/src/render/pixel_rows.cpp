#include "render/pixel_rows.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define EMBERFROST_ROWS_SSE2 1
#endif

namespace engine::render_detail {
namespace {

std::uint8_t channel(float value) {
    if (!(value > 0.0f)) return 0;  // also NaN
    if (value >= 1.0f) return 255;
    return static_cast<std::uint8_t>(std::lround(value * 255.0f));
}

std::uint32_t mulPixel(std::uint32_t p, Tint t) {
    return (mulDiv255(p >> 24, t.a) << 24) | (mulDiv255((p >> 16) & 0xFFu, t.r) << 16) |
           (mulDiv255((p >> 8) & 0xFFu, t.g) << 8) | mulDiv255(p & 0xFFu, t.b);
}

// Saturating like the SSE2 path: a pixel whose colour exceeds its alpha (not validly
// premultiplied) must not carry into the next channel.
std::uint32_t over(std::uint32_t s, std::uint32_t d) {
    std::uint32_t inverse = 255u - (s >> 24);
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        std::uint32_t value = ((s >> shift) & 0xFFu) + mulDiv255((d >> shift) & 0xFFu, inverse);
        out |= std::min(value, 255u) << shift;
    }
    return out;
}

#if EMBERFROST_ROWS_SSE2

// x / 255 rounded, for 16-bit lanes holding products of two bytes. With t = x + 128,
// (t * 257) >> 16 equals (t + (t >> 8)) >> 8, the exact rounding mulDiv255() uses.
inline __m128i div255(__m128i x) {
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// Pixels as 16-bit lanes are B G R A B G R A: copy lane 3 (7) over its pixel's lanes.
inline __m128i alphaLanes(__m128i pixels16) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels16, 0xFF), 0xFF);
}

inline __m128i tintLanes(Tint t) {
    return _mm_set_epi16(t.a, t.r, t.g, t.b, t.a, t.r, t.g, t.b);
}

inline __m128i load(const std::uint32_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void store(std::uint32_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

inline __m128i mul4(__m128i pixels, __m128i lanes) {
    const __m128i zero = _mm_setzero_si128();
    __m128i lo = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(pixels, zero), lanes));
    __m128i hi = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(pixels, zero), lanes));
    return _mm_packus_epi16(lo, hi);
}

inline __m128i over4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    __m128i dlo = _mm_unpacklo_epi8(d, zero);
    __m128i dhi = _mm_unpackhi_epi8(d, zero);
    dlo = div255(_mm_mullo_epi16(dlo, _mm_sub_epi16(full, alphaLanes(_mm_unpacklo_epi8(s, zero)))));
    dhi = div255(_mm_mullo_epi16(dhi, _mm_sub_epi16(full, alphaLanes(_mm_unpackhi_epi8(s, zero)))));
    return _mm_adds_epu8(s, _mm_packus_epi16(dlo, dhi));
}

inline __m128i load1(const std::uint32_t* p) {
    return _mm_cvtsi32_si128(static_cast<int>(*p));
}

inline void store1(std::uint32_t* p, __m128i v) {
    *p = static_cast<std::uint32_t>(_mm_cvtsi128_si32(v));
}

#endif

}  // namespace

Tint Tint::of(Color color) {
    std::uint32_t a = channel(color.a);
    auto times = [a](float value) { return static_cast<std::uint8_t>(mulDiv255(channel(value), a)); };
    return {static_cast<std::uint8_t>(a), times(color.r), times(color.g), times(color.b)};
}

// --- the plain loops ---------------------------------------------------------------------------

namespace rows_portable {

void tint(std::uint32_t* dst, const std::uint32_t* src, int count, Tint t) {
    for (int i = 0; i < count; ++i) dst[i] = mulPixel(src[i], t);
}

void blend(std::uint32_t* dst, const std::uint32_t* src, int count) {
    for (int i = 0; i < count; ++i) dst[i] = over(src[i], dst[i]);
}

void blendTinted(std::uint32_t* dst, const std::uint32_t* src, int count, Tint t) {
    for (int i = 0; i < count; ++i) dst[i] = over(mulPixel(src[i], t), dst[i]);
}

void blendFill(std::uint32_t* dst, int count, std::uint32_t pixel) {
    for (int i = 0; i < count; ++i) dst[i] = over(pixel, dst[i]);
}

}  // namespace rows_portable

// --- the loops used ---------------------------------------------------------------------------

namespace rows {

void copy(std::uint32_t* dst, const std::uint32_t* src, int count) {
    if (count > 0) std::memcpy(dst, src, static_cast<std::size_t>(count) * sizeof(std::uint32_t));
}

void fill(std::uint32_t* dst, int count, std::uint32_t pixel) {
    if (count > 0) std::fill(dst, dst + count, pixel);
}

#if EMBERFROST_ROWS_SSE2

// Four pixels a step, then the last one to three one at a time through the same lanes (short
// runs are common: the soft edges of sprites, thin lines), so the results match bit for bit.

void tint(std::uint32_t* dst, const std::uint32_t* src, int count, Tint t) {
    const __m128i lanes = tintLanes(t);
    int i = 0;
    for (; i + 4 <= count; i += 4) store(dst + i, mul4(load(src + i), lanes));
    for (; i < count; ++i) store1(dst + i, mul4(load1(src + i), lanes));
}

void blend(std::uint32_t* dst, const std::uint32_t* src, int count) {
    int i = 0;
    for (; i + 4 <= count; i += 4) store(dst + i, over4(load(src + i), load(dst + i)));
    for (; i < count; ++i) store1(dst + i, over4(load1(src + i), load1(dst + i)));
}

void blendTinted(std::uint32_t* dst, const std::uint32_t* src, int count, Tint t) {
    const __m128i lanes = tintLanes(t);
    int i = 0;
    for (; i + 4 <= count; i += 4) store(dst + i, over4(mul4(load(src + i), lanes), load(dst + i)));
    for (; i < count; ++i) store1(dst + i, over4(mul4(load1(src + i), lanes), load1(dst + i)));
}

void blendFill(std::uint32_t* dst, int count, std::uint32_t pixel) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i colour = _mm_set1_epi32(static_cast<int>(pixel));
    const __m128i inverse = _mm_set1_epi16(static_cast<short>(255u - (pixel >> 24)));
    auto step = [&](__m128i d) {
        __m128i lo = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), inverse));
        __m128i hi = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), inverse));
        return _mm_adds_epu8(colour, _mm_packus_epi16(lo, hi));
    };
    int i = 0;
    for (; i + 4 <= count; i += 4) store(dst + i, step(load(dst + i)));
    for (; i < count; ++i) store1(dst + i, step(load1(dst + i)));
}

#else

void tint(std::uint32_t* dst, const std::uint32_t* src, int count, Tint t) {
    rows_portable::tint(dst, src, count, t);
}

void blend(std::uint32_t* dst, const std::uint32_t* src, int count) {
    rows_portable::blend(dst, src, count);
}

void blendTinted(std::uint32_t* dst, const std::uint32_t* src, int count, Tint t) {
    rows_portable::blendTinted(dst, src, count, t);
}

void blendFill(std::uint32_t* dst, int count, std::uint32_t pixel) {
    rows_portable::blendFill(dst, count, pixel);
}

#endif

}  // namespace rows
}  // namespace engine::render_detail
