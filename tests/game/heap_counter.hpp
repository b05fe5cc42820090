#pragma once
// Counts heap allocations (every form of global operator new) made by the game test binary,
// so a test can show that a stretch of frames allocates nothing. Sanitizer builds keep their
// own allocator: there nothing is counted and `countsAllocations()` is false.
#include <cstdint>

namespace game::testing {

bool countsAllocations();
std::uint64_t allocationCount();

}  // namespace game::testing
