#pragma once
// Counts heap allocations made by this process, so benchmarks can show that a steady-state
// frame allocates nothing. The global operator new of the benchmark binary is replaced in
// allocation_counter.cpp (one definition for every benchmark file). Outside sanitizer builds
// malloc, calloc and realloc are counted as well (libraries that never call operator new,
// such as Box2D's allocators and SDL, go through them).
#include <atomic>
#include <cstdint>

namespace bench {

std::uint64_t allocationCount();
/// malloc, calloc and realloc calls (operator new's own included); 0 when not counted.
std::uint64_t mallocCount();
/// False in sanitizer builds, whose runtime owns malloc.
bool countsMalloc();

/// Allocations between construction and `count()`.
class AllocationScope {
public:
    AllocationScope() : m_start(allocationCount()) {}
    std::uint64_t count() const { return allocationCount() - m_start; }

private:
    std::uint64_t m_start;
};

/// malloc calls between construction and `count()`.
class MallocScope {
public:
    MallocScope() : m_start(mallocCount()) {}
    std::uint64_t count() const { return mallocCount() - m_start; }

private:
    std::uint64_t m_start;
};

}  // namespace bench
