#pragma once
// Counts heap allocations made by this process, so benchmarks can show that a steady-state
// frame allocates nothing. The global operator new of the benchmark binary is replaced in
// allocation_counter.cpp (one definition for every benchmark file).
#include <atomic>
#include <cstdint>

namespace bench {

std::uint64_t allocationCount();

/// Allocations between construction and `count()`.
class AllocationScope {
public:
    AllocationScope() : m_start(allocationCount()) {}
    std::uint64_t count() const { return allocationCount() - m_start; }

private:
    std::uint64_t m_start;
};

}  // namespace bench
