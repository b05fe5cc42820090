#pragma once
// Programmer-error checks. A failed check calls the installed handler (by default: log the
// message, and abort in debug builds); callers then take a safe return, so release builds
// keep running.
#include <string_view>

namespace engine {

using AssertHandler = void (*)(std::string_view condition, std::string_view message,
                               std::string_view file, int line);

/// Installs a handler and returns the previous one (tests install one that throws).
AssertHandler setAssertHandler(AssertHandler handler);

namespace detail {
void assertFailed(std::string_view condition, std::string_view message, std::string_view file, int line);
}

}  // namespace engine

#define ENGINE_ASSERT(condition, message)                                          \
    do {                                                                           \
        if (!(condition)) ::engine::detail::assertFailed(#condition, message, __FILE__, __LINE__); \
    } while (false)
