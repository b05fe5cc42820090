#pragma once
// The host side of the bridge: what a host SDK implements to be called by method name. The
// desktop host (DesktopHost) is one; tests use small fakes.
#include "packages/host/types.hpp"

#include <functional>
#include <string_view>
#include <vector>

namespace packages {

class HostSdk {
public:
    virtual ~HostSdk() = default;

    /// Runs the host method `method` with `arguments` and returns its value (nothing for
    /// methods without one). An unknown method, or arguments of the wrong number or kind,
    /// are logged and return nothing; they never change the host's state.
    virtual HostValue invoke(std::string_view method, const std::vector<HostValue>& arguments) = 0;

    /// Runs `task` on the host's UI thread. The default runs it at once: the desktop host's
    /// UI thread is the game's main thread.
    virtual void runOnUiThread(std::function<void()> task) { task(); }
};

}  // namespace packages
