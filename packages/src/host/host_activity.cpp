/*
 * Forwards calls from the game to the attached host. Each call looks the host up again in
 * HostBridge by the handle's generation number, so a handle taken before an attach or detach finds
 * no host rather than the wrong one. The typed variants go through call and turn an answer of
 * another kind into nullopt with a warning.
 */
#include "packages/host/host_activity.hpp"

#include "packages/host/host_bridge.hpp"
#include "packages/host/host_sdk.hpp"

#include "engine/core/log.hpp"

#include <vector>

namespace packages {

bool HostActivity::valid() const { return HostBridge::hostFor(m_generation) != nullptr; }

HostValue HostActivity::call(std::string_view method, std::initializer_list<HostValue> arguments) const {
    HostSdk* host = HostBridge::hostFor(m_generation);
    if (!host) return {};
    return host->invoke(method, std::vector<HostValue>(arguments));
}

std::optional<std::string> HostActivity::callText(std::string_view method,
                                                  std::initializer_list<HostValue> arguments) const {
    // Checked first so that a stale handle gives a quiet nullopt; call would return a default
    // value and the warning below would blame the method.
    if (!valid()) return std::nullopt;
    HostValue value = call(method, arguments);
    if (auto* text = std::get_if<std::string>(&value)) return std::move(*text);
    engine::log::warn("HostBridge: {} answered {}, expected text", method, kindName(value));
    return std::nullopt;
}

std::optional<bool> HostActivity::callBool(std::string_view method, std::initializer_list<HostValue> arguments) const {
    if (!valid()) return std::nullopt;
    HostValue value = call(method, arguments);
    if (auto* flag = std::get_if<bool>(&value)) return *flag;
    engine::log::warn("HostBridge: {} answered {}, expected bool", method, kindName(value));
    return std::nullopt;
}

void HostActivity::runOnUiThread(std::function<void()> task) const {
    HostSdk* host = HostBridge::hostFor(m_generation);
    if (!host) {
        engine::log::warn("HostBridge: no activity to run a task on");
        return;
    }
    host->runOnUiThread(std::move(task));
}

}  // namespace packages
