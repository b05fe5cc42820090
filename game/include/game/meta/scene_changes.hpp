#pragma once
// The usual way the game changes scenes: the camera's exit transition plays, the event bus is
// cleared, and the next scene loads behind the loading screen (or directly), opening a named
// page there.
//
// `isLoading` holds from the request until the load has been handed on. It is tied to the
// exit's end notice: when that notice runs, or is dropped unrun (its scene or engine went
// away first), the latch is released, so it can never stay stuck.
#include <memory>
#include <string>

namespace game {

class SceneChanges {
public:
    /// True while a requested change waits for the exit transition to end.
    static bool isLoading();
    /// Exit transition, bus cleared, then `scene` through the loading screen, where its page
    /// switcher opens `page` (empty: its default page). Refused with a warning, returning
    /// false, while another change is under way.
    static bool loadScene(std::string scene, std::string page);
    /// As loadScene, but loads `scene` directly, without the loading screen.
    static bool loadSceneWithLoading(std::string scene, std::string page);

private:
    struct Ticket {
        bool handedOn = false;
    };
    static bool begin(std::string scene, std::string page, bool throughLoadingScreen);

    static inline std::weak_ptr<Ticket> s_ticket;
};

}  // namespace game
