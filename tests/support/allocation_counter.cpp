/*
 * Replaces the program's global operator new and delete and the C malloc family, and keeps two
 * process-wide atomic counters of the requests passing through. Plain operator new goes through
 * allocate into the malloc defined here, so one such call raises both counters, while an
 * over-aligned one goes to aligned_alloc and raises only the first. The functions in namespace
 * heap read the running totals; nothing resets them, so a caller compares two readings. Under a
 * sanitizer none of the replacements is compiled and the same functions answer with constants.
 */
#include "allocation_counter.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

// Sanitizer runtimes replace the allocator to check every block (GCC and clang say so
// differently); those builds keep it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define EMBERFROST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define EMBERFROST_SANITIZED 1
#endif
#endif

#ifdef EMBERFROST_SANITIZED

namespace heap {
bool countsAllocations() { return false; }
std::uint64_t allocationCount() { return 0; }
std::uint64_t mallocCount() { return 0; }
}  // namespace heap

#else

namespace {

// Constant-initialised, so allocations made by static constructors before main are counted too.
// Relaxed order is enough for both counters: they need atomic increments but order no other data.
std::atomic<std::uint64_t> g_allocations{0};
std::atomic<std::uint64_t> g_mallocs{0};

void* allocate(std::size_t size) {
    // Counted before the attempt, so a request that fails counts as well.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which the throwing operator new would take for exhausted memory;
    // asking for one byte avoids that.
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // For example, size 100 at alignment 64 becomes (100 + 63) / 64 * 64 = 128 bytes.
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    return std::aligned_alloc(align, (size + align - 1) / align * align);
}

// Out of line: GCC takes a free() written inside operator delete for a mismatched pair.
[[gnu::noinline]] void release(void* block) noexcept { std::free(block); }

}  // namespace

namespace heap {
bool countsAllocations() { return true; }
std::uint64_t allocationCount() { return g_allocations.load(std::memory_order_relaxed); }
std::uint64_t mallocCount() { return g_mallocs.load(std::memory_order_relaxed); }
}  // namespace heap

// glibc lets a program replace malloc; these forward to its own allocator, so memory from
// its other entry points (memalign, strdup...) stays compatible with this free.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void __libc_free(void* block);

void* malloc(std::size_t size) noexcept {
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    // One count per call, however many elements are asked for.
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) noexcept {
    // The call is counted, not its outcome, so resizing a block in place counts the same as moving
    // it.
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, size);
}
// Must stay paired with the __libc_ allocators above, because release sends the blocks of operator
// new here.
void free(void* block) noexcept { __libc_free(block); }
}

void* operator new(std::size_t size) {
    if (void* block = allocate(size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* block = allocate(size)) return block;
    throw std::bad_alloc();
}
// The nothrow forms hand a null from allocate to the caller instead of throwing.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* block = allocateAligned(size, alignment)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    if (void* block = allocateAligned(size, alignment)) return block;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAligned(size, alignment);
}
// Every delete form can share release: free accepts blocks from malloc and aligned_alloc alike,
// needs neither size nor alignment, and ignores null.
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete(void* block, std::align_val_t) noexcept { release(block); }
void operator delete[](void* block, std::align_val_t) noexcept { release(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { release(block); }

#endif
