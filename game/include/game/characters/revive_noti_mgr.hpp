#pragma once
// The notice shown when a pet brings its character back (registered as "ReviveNotiMgr"): the
// panel with the picture of the pet that did it. The notice hides itself after showSeconds of
// real time.
#include "game/core/scene_singleton.hpp"

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

namespace engine {
class ComponentRegistry;
class GameObject;
}  // namespace engine

namespace game {

class ReviveNotiMgr : public SceneSingleton<ReviveNotiMgr> {
public:
    // Scene settings.
    engine::Ref<engine::GameObject> revivePanel;
    engine::Ref<engine::GameObject> petRed;   // the fire pet's picture
    engine::Ref<engine::GameObject> petBlue;  // the ice pet's picture
    float showSeconds = 2.0f;                 // 0 or less: the notice stays

    /// Shows the notice with the fire pet (`isRed`) or the ice pet.
    void showReviveNoti(bool isRed);
    void hideNoti();

private:
    void showReviveNotiOperation(int isRed) { showReviveNoti(isRed != 0); }
    engine::Routine hideLater();
    friend void registerReviveNotiMgr(engine::ComponentRegistry& registry);

    engine::RoutineHandle m_hide;
};

void registerReviveNotiMgr(engine::ComponentRegistry& registry);

}  // namespace game
