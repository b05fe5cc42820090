/*
 * Gives each object a unique id and a shared token whose pointer is cleared on destruction, so
 * token holders can detect it.
 */
#include "engine/core/object.hpp"

#include <atomic>

namespace engine {
namespace {
std::uint64_t nextInstanceId() {
    static std::atomic<std::uint64_t> counter{1};
    return counter.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

Object::Object() : m_token(std::make_shared<detail::LifeToken>()), m_instanceId(nextInstanceId()) {
    m_token->object = this;
}

// A copy gets its own token and id.
Object::Object(const Object&) : Object() {}

Object::~Object() {
    m_token->object = nullptr;
}

}  // namespace engine
