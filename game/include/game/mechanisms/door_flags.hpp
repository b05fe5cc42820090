#pragma once
// What the level's doors report to the session manager: each door sets its flag while its key
// holder stands in it (the shared door while both stand in it). Class-wide, so they would
// outlive a level: the session manager clears them when a level starts.
#include "engine/core/object.hpp"

namespace engine {
class GameObject;
}

namespace game {

struct DoorFlags {
    static inline bool openFire = false;   // the fire door holds the fire character with its key
    static inline bool openIce = false;    // the ice door holds the ice character with its key
    static inline bool openShared = false; // the shared door holds both
    static inline engine::Ref<engine::GameObject> fireDoor;  // where the victory puts each one
    static inline engine::Ref<engine::GameObject> iceDoor;

    static void clear() {
        openFire = false;
        openIce = false;
        openShared = false;
    }
    static bool won() { return (openFire && openIce) || openShared; }
};

}  // namespace game
