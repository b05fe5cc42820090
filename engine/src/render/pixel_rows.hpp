#pragma once
// The software renderer's inner loops: one row of premultiplied 0xAARRGGBB pixels at a time
// (see bitmap.hpp). "Over" blending of premultiplied pixels is the same sum on all four
// channels: out = src + dst * (255 - src.alpha) / 255, so it also works on a transparent
// target (making copies) and keeps an opaque one opaque (frames).
//
// Every division by 255 is rounded exactly, so blending a fully transparent pixel leaves the
// target as it was and a fully opaque one replaces it. On x86-64 the loops use SSE2, four
// pixels a step; elsewhere they are plain loops. Both give the same bytes. They are inline:
// sprite edges and thin lines make many short runs, where a call and its set-up would cost
// as much as the pixels.
#include "engine/core/math.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define EMBERFROST_ROWS_SSE2 1
#endif

namespace engine::render_detail {

/// Multipliers per channel of premultiplied pixels, 0..255 (255 keeps the channel). The
/// tint of a colour is its colour times its alpha, and its alpha, so it is itself the
/// premultiplied colour: pixel() is what a fill in that colour writes.
struct Tint {
    std::uint8_t a = 255;
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;

    /// Channels are clamped to 0..1 (NaN counts as 0).
    static Tint of(Color color);
    bool identity() const { return a == 255 && r == 255 && g == 255 && b == 255; }
    bool opaque() const { return a == 255; }
    std::uint32_t pixel() const {
        return (std::uint32_t{a} << 24) | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | std::uint32_t{b};
    }
    constexpr bool operator==(const Tint&) const = default;
};

/// value * factor / 255, rounded; both 0..255.
inline std::uint32_t mulDiv255(std::uint32_t value, std::uint32_t factor) {
    std::uint32_t t = value * factor + 128u;
    return (t + (t >> 8)) >> 8;
}

/// The plain loops, also where SSE2 is available (the two are checked against each other).
namespace rows_portable {

inline std::uint32_t tinted(std::uint32_t p, Tint t) {
    return (mulDiv255(p >> 24, t.a) << 24) | (mulDiv255((p >> 16) & 0xFFu, t.r) << 16) |
           (mulDiv255((p >> 8) & 0xFFu, t.g) << 8) | mulDiv255(p & 0xFFu, t.b);
}

/// s over d. Saturating like the SSE2 path: a pixel whose colour exceeds its alpha (not
/// validly premultiplied) must not carry into the next channel.
inline std::uint32_t over(std::uint32_t s, std::uint32_t d) {
    std::uint32_t inverse = 255u - (s >> 24);
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        std::uint32_t value = ((s >> shift) & 0xFFu) + mulDiv255((d >> shift) & 0xFFu, inverse);
        out |= std::min(value, 255u) << shift;
    }
    return out;
}

inline void tint(std::uint32_t* dst, const std::uint32_t* src, int count, Tint t) {
    for (int i = 0; i < count; ++i) dst[i] = tinted(src[i], t);
}

inline void blend(std::uint32_t* dst, const std::uint32_t* src, int count) {
    for (int i = 0; i < count; ++i) dst[i] = over(src[i], dst[i]);
}

inline void blendTinted(std::uint32_t* dst, const std::uint32_t* src, int count, Tint t) {
    for (int i = 0; i < count; ++i) dst[i] = over(tinted(src[i], t), dst[i]);
}

inline void blendFill(std::uint32_t* dst, int count, std::uint32_t pixel) {
    for (int i = 0; i < count; ++i) dst[i] = over(pixel, dst[i]);
}

}  // namespace rows_portable

#if EMBERFROST_ROWS_SSE2
namespace rows_sse2 {

/// x / 255 rounded, for 16-bit lanes holding products of two bytes. With t = x + 128,
/// (t * 257) >> 16 equals (t + (t >> 8)) >> 8, the rounding mulDiv255() uses.
inline __m128i div255(__m128i x) {
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

/// Pixels as 16-bit lanes are B G R A B G R A: copies lane 3 (7) over its pixel's lanes.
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

inline __m128i load1(const std::uint32_t* p) {
    return _mm_cvtsi32_si128(static_cast<int>(*p));
}

inline void store1(std::uint32_t* p, __m128i v) {
    *p = static_cast<std::uint32_t>(_mm_cvtsi128_si32(v));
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

/// Lanes (pixels) 0 .. done-1 set: the part of a row's last, overlapping step of four that
/// an earlier step already did.
inline __m128i doneLanes(int done) {
    return _mm_cmplt_epi32(_mm_set_epi32(3, 2, 1, 0), _mm_set1_epi32(done));
}

/// Runs `step(i)`, which returns the four new pixels at dst + i, over `count` pixels four at
/// a time. The last one to three pixels get a step of four too, merged with what is there:
/// reaching past them when the row has `room`, else over the last four again (keeping the
/// lanes already done). Needs count >= 4 or room >= 4; shorter rows go one pixel at a time.
/// (A loop over single pixels at the end of every short row costs more in branches than
/// the pixels themselves.)
template <typename Step>
inline void eachFour(std::uint32_t* dst, int count, int room, Step step) {
    int i = 0;
    for (; i + 4 <= count; i += 4) store(dst + i, step(i));
    if (i == count) return;
    int at = i;
    __m128i keep;  // lanes to leave as they are
    if (i + 4 <= room) {
        keep = _mm_andnot_si128(doneLanes(count - i), _mm_set1_epi32(-1));
    } else {
        at = count - 4;
        keep = doneLanes(i - at);
    }
    const __m128i before = load(dst + at);
    const __m128i after = step(at);
    store(dst + at, _mm_or_si128(_mm_and_si128(keep, before), _mm_andnot_si128(keep, after)));
}

/// colour over d, with the colour's inverse alpha already in 16-bit lanes.
inline __m128i overConstant(__m128i colour, __m128i inverse, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    __m128i lo = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), inverse));
    __m128i hi = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), inverse));
    return _mm_adds_epu8(colour, _mm_packus_epi16(lo, hi));
}

}  // namespace rows_sse2
#endif

namespace rows {

/// dst = src
inline void copy(std::uint32_t* dst, const std::uint32_t* src, int count) {
    if (count > 0) std::memcpy(dst, src, static_cast<std::size_t>(count) * sizeof(std::uint32_t));
}

/// dst = pixel
inline void fill(std::uint32_t* dst, int count, std::uint32_t pixel) {
    if (count > 0) std::fill(dst, dst + count, pixel);
}

#if EMBERFROST_ROWS_SSE2

// `room` (at least `count`) is how many pixels from dst, and from src, may be read and
// written back unchanged; it lets a row's last few pixels go in one step of four.

/// dst = src * tint (no blending: for opaque pixels under an opaque tint)
inline void tint(std::uint32_t* dst, const std::uint32_t* src, int count, Tint t, int room = 0) {
    using namespace rows_sse2;
    const __m128i lanes = tintLanes(t);
    if (count < 4 && room < 4) {
        for (int i = 0; i < count; ++i) store1(dst + i, mul4(load1(src + i), lanes));
        return;
    }
    eachFour(dst, count, room, [&](int i) { return mul4(load(src + i), lanes); });
}

/// dst = src over dst
inline void blend(std::uint32_t* dst, const std::uint32_t* src, int count, int room = 0) {
    using namespace rows_sse2;
    if (count < 4 && room < 4) {
        for (int i = 0; i < count; ++i) store1(dst + i, over4(load1(src + i), load1(dst + i)));
        return;
    }
    eachFour(dst, count, room, [&](int i) { return over4(load(src + i), load(dst + i)); });
}

/// dst = (src * tint) over dst
inline void blendTinted(std::uint32_t* dst, const std::uint32_t* src, int count, Tint t, int room = 0) {
    using namespace rows_sse2;
    const __m128i lanes = tintLanes(t);
    if (count < 4 && room < 4) {
        for (int i = 0; i < count; ++i) store1(dst + i, over4(mul4(load1(src + i), lanes), load1(dst + i)));
        return;
    }
    eachFour(dst, count, room, [&](int i) { return over4(mul4(load(src + i), lanes), load(dst + i)); });
}

/// dst = pixel over dst
inline void blendFill(std::uint32_t* dst, int count, std::uint32_t pixel, int room = 0) {
    using namespace rows_sse2;
    const __m128i colour = _mm_set1_epi32(static_cast<int>(pixel));
    const __m128i inverse = _mm_set1_epi16(static_cast<short>(255u - (pixel >> 24)));
    if (count < 4 && room < 4) {
        for (int i = 0; i < count; ++i) store1(dst + i, overConstant(colour, inverse, load1(dst + i)));
        return;
    }
    eachFour(dst, count, room, [&](int i) { return overConstant(colour, inverse, load(dst + i)); });
}

#else

inline void tint(std::uint32_t* dst, const std::uint32_t* src, int count, Tint t, int = 0) {
    rows_portable::tint(dst, src, count, t);
}
inline void blend(std::uint32_t* dst, const std::uint32_t* src, int count, int = 0) {
    rows_portable::blend(dst, src, count);
}
inline void blendTinted(std::uint32_t* dst, const std::uint32_t* src, int count, Tint t, int = 0) {
    rows_portable::blendTinted(dst, src, count, t);
}
inline void blendFill(std::uint32_t* dst, int count, std::uint32_t pixel, int = 0) {
    rows_portable::blendFill(dst, count, pixel);
}

#endif

}  // namespace rows
}  // namespace engine::render_detail
