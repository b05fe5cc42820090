#pragma once
// A handle to the host's current activity, the object the game calls host methods on. It is
// fetched from HostBridge and stays tied to the host that was attached then: once that host
// is detached (or replaced), every call on the handle is skipped and returns nothing.
#include "packages/host/types.hpp"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace packages {

class HostActivity {
public:
    /// No activity: every call is skipped.
    HostActivity() = default;

    /// True while the host this handle came from is still attached.
    bool valid() const;
    explicit operator bool() const { return valid(); }

    /// Calls a host method by name (main thread). Returns what the method returns; nothing
    /// when the handle is not valid.
    HostValue call(std::string_view method, std::initializer_list<HostValue> arguments = {}) const;
    /// As call, for methods that return a text / a flag; empty when the handle is not valid
    /// or the host answered with another kind (logged).
    std::optional<std::string> callText(std::string_view method, std::initializer_list<HostValue> arguments = {}) const;
    std::optional<bool> callBool(std::string_view method, std::initializer_list<HostValue> arguments = {}) const;

    /// Runs `task` on the host's UI thread; skipped (logged) when the handle is not valid.
    void runOnUiThread(std::function<void()> task) const;

private:
    friend class HostBridge;
    explicit HostActivity(std::uint64_t generation) : m_generation(generation) {}
    std::uint64_t m_generation = 0;  // 0: none
};

}  // namespace packages
