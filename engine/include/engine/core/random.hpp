#pragma once
// The engine's pseudo-random generator: PCG32 (64-bit LCG state, xorshift-rotate output).
// It is implemented here rather than taken from <random> distributions because those may give
// different numbers on another standard library; a seed must replay the same game everywhere.
#include <cstdint>

namespace engine {

class Random {
public:
    /// Stream used when none is given; any odd increment is an independent sequence.
    static constexpr std::uint64_t kDefaultStream = 0xda3e39cb94b95bdbULL;

    /// Seeded with 0 on the default stream, so an unseeded generator is still deterministic.
    Random() { seed(0); }
    explicit Random(std::uint64_t seedValue, std::uint64_t stream = kDefaultStream) { seed(seedValue, stream); }

    /// Restarts the sequence. The same (seed, stream) gives the same numbers on every platform.
    void seed(std::uint64_t seedValue, std::uint64_t stream = kDefaultStream);

    /// Next raw 32 bits; every other draw is built from these.
    std::uint32_t nextUInt32();

    /// Uniform integer in [min, maxExclusive); returns min (and draws nothing) when
    /// maxExclusive <= min. Unbiased for every span up to the full int range.
    int range(int min, int maxExclusive);

    /// Uniform float in [min, maxInclusive]; min == max gives min, min > max gives a value in
    /// [max, min].
    float range(float min, float maxInclusive);

    /// Uniform float in [0, 1], both ends included.
    float value();

private:
    std::uint64_t m_state = 0;
    std::uint64_t m_increment = 1;
};

/// The process-wide generator that game code draws from; the app seeds it from --seed.
/// Main thread only: it is not synchronised.
Random& globalRandom();

}  // namespace engine
