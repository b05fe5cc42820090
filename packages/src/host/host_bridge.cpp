/*
 * Keeps the one attached host and a generation counter, and stamps the counter's value on the
 * handles it gives out. hostFor resolves a stamp only while it is current, so each attach or
 * detach cuts off earlier handles. Messages to the game are passed to the main thread first.
 */
#include "packages/host/host_bridge.hpp"

#include "packages/dispatcher/dispatcher.hpp"
#include "packages/host/host_sdk.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace packages {
namespace {

HostSdk* g_host = nullptr;
// Bumped on every attach and detach, so handles fetched earlier go stale.
std::uint64_t g_generation = 1;

}  // namespace

void HostBridge::attach(HostSdk& host) {
    g_host = &host;
    ++g_generation;
}

void HostBridge::detach(const HostSdk& host) {
    // A host that a later attach has replaced must not unhook its successor.
    if (g_host != &host) return;
    g_host = nullptr;
    ++g_generation;
}

bool HostBridge::isAttached() { return g_host != nullptr; }

HostSdk* HostBridge::attached() { return g_host; }

HostActivity HostBridge::getStatic(std::string_view field) {
    if (field != kCurrentActivity) {
        engine::log::warn("HostBridge: {} has no static field '{}'", kPlayerClass, field);
        return {};
    }
    return g_host ? HostActivity(g_generation) : HostActivity();
}

HostSdk* HostBridge::hostFor(std::uint64_t generation) {
    return generation != 0 && generation == g_generation ? g_host : nullptr;
}

void HostBridge::sendToGame(std::string_view method, std::string text) {
    // The task may outlive the caller's buffer, so it owns a copy of method.
    Dispatcher::runOnMainThread([method = std::string(method), text = std::move(text)]() mutable {
        engine::Engine::current().sendMessage(kCallbackObject, method, std::move(text));
    });
}

}  // namespace packages
