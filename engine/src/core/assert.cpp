/*
 * Sends failed assertions to a replaceable handler kept in an atomic, so it can be swapped while
 * other threads assert.
 */
#include "engine/core/assert.hpp"

#include "engine/core/log.hpp"

#include <atomic>
#include <cstdlib>

namespace engine {
namespace {

void defaultHandler(std::string_view condition, std::string_view message, std::string_view file, int line) {
    log::error("Assertion failed: {} ({}) at {}:{}", message, condition, file, line);
#ifndef NDEBUG
    // With NDEBUG defined the handler returns instead, and execution continues after the failed
    // assertion.
    std::abort();
#endif
}

std::atomic<AssertHandler> g_handler{&defaultHandler};

}  // namespace

AssertHandler setAssertHandler(AssertHandler handler) {
    // Null selects the default handler, so the stored pointer is never null and assertFailed can
    // call it unchecked.
    return g_handler.exchange(handler ? handler : &defaultHandler);
}

namespace detail {
void assertFailed(std::string_view condition, std::string_view message, std::string_view file, int line) {
    g_handler.load()(condition, message, file, line);
}
}  // namespace detail

}  // namespace engine
