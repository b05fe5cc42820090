#pragma once
// How the game reaches the host SDK, the way a mobile engine reaches its platform: through
// a player class with static fields, of which "currentActivity" is the object that host
// methods are called on by name (HostActivity). The host answers by method name on the scene
// object "SDKManager" (kCallbackObject) with one text argument; those answers always reach
// the game on the main thread at the start of the next frame, through the dispatcher, from
// whatever thread the host sends them on.
//
// Without an attached host (a build without one, the editor, `--ads none`) the activity is
// absent and every call is skipped. Attaching and calling happen on the main thread.
#include "packages/host/host_activity.hpp"

#include <string>
#include <string_view>

namespace packages {

class HostSdk;

class HostBridge {
public:
    /// The player class the game asks for its static fields.
    static constexpr std::string_view kPlayerClass = "org.emberfrost.host.GamePlayer";
    /// The static field holding the current activity.
    static constexpr std::string_view kCurrentActivity = "currentActivity";

    /// Makes `host` the one the game calls; it replaces any attached host (whose activity
    /// handles go stale). The host must detach before it goes away.
    static void attach(HostSdk& host);
    /// Detaches `host` when it is the attached one; another host stays attached.
    static void detach(const HostSdk& host);
    static bool isAttached();
    /// The attached host, or null (for the activity handles).
    static HostSdk* attached();

    /// A static field of the player class: `kCurrentActivity` gives the current activity (an
    /// empty handle when no host is attached); any other name is logged and gives none.
    static HostActivity getStatic(std::string_view field);
    static HostActivity currentActivity() { return getStatic(kCurrentActivity); }

    /// Host side: calls `method` with `text` on the game's scene object "SDKManager" at the
    /// start of the next frame, on the main thread. Safe from any thread.
    static void sendToGame(std::string_view method, std::string text);

private:
    friend class HostActivity;
    /// The host of a handle's generation, or null when it is no longer attached.
    static HostSdk* hostFor(std::uint64_t generation);
};

}  // namespace packages
