#pragma once
// Counts heap allocations made by this process, so tests and benchmarks can show that a
// steady-state frame allocates nothing. The global operator new of the binary that links this
// library is replaced in allocation_counter.cpp; malloc, calloc and realloc are counted as well
// (libraries that never call operator new, such as Box2D's allocators and SDL, go through
// them). Sanitizer builds keep their runtime's allocator: there nothing is counted and
// `countsAllocations()` is false.
#include <cstdint>

namespace heap {

/// False in sanitizer builds, whose runtime owns the allocator; the counts then stay 0.
bool countsAllocations();
/// Every form of global operator new.
std::uint64_t allocationCount();
/// malloc, calloc and realloc calls (operator new's own included).
std::uint64_t mallocCount();

/// What `count` counted between construction and `count()`.
template <std::uint64_t (*kCount)()>
class CountScope {
public:
    CountScope() : m_start(kCount()) {}
    std::uint64_t count() const { return kCount() - m_start; }

private:
    std::uint64_t m_start;
};

/// Allocations between construction and `count()`.
using AllocationScope = CountScope<allocationCount>;
/// malloc calls between construction and `count()`.
using MallocScope = CountScope<mallocCount>;

}  // namespace heap
