#include "engine/core/random.hpp"

#include <algorithm>

namespace engine {
namespace {
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
}

void Random::seed(std::uint64_t seedValue, std::uint64_t stream) {
    // The reference seeding procedure, so sequences match the published PCG32 test vectors.
    m_state = 0;
    m_increment = (stream << 1u) | 1u;
    nextUInt32();
    m_state += seedValue;
    nextUInt32();
}

std::uint32_t Random::nextUInt32() {
    std::uint64_t old = m_state;
    m_state = old * kMultiplier + m_increment;
    auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rotation = static_cast<std::uint32_t>(old >> 59u);
    return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

int Random::range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Lemire's multiply-and-reject: the low word tells whether this draw falls in the
    // uneven remainder that would favour small results.
    std::uint64_t product = std::uint64_t{nextUInt32()} * span;
    auto low = static_cast<std::uint32_t>(product);
    if (low < span) {
        std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            product = std::uint64_t{nextUInt32()} * span;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(product >> 32u));
}

float Random::value() {
    // 24 bits is all a float mantissa holds; dividing by 2^24 - 1 makes 1 reachable.
    return static_cast<float>(nextUInt32() >> 8u) * (1.0f / 16777215.0f);
}

float Random::range(float min, float maxInclusive) {
    if (min == maxInclusive) return min;
    float result = min + (maxInclusive - min) * value();
    // Rounding in the multiply-add may land a hair outside the interval.
    return std::clamp(result, std::min(min, maxInclusive), std::max(min, maxInclusive));
}

Random& globalRandom() {
    static Random instance;
    return instance;
}

}  // namespace engine
