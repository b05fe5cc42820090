/*
 * Shows a revive notice with one of two pet objects and hides it again after showSeconds, or
 * leaves it up until hideNoti() when that is zero or less.
 */
#include "game/characters/revive_noti_mgr.hpp"

#include "engine/core/field_codec.hpp"
#include "engine/core/game_object.hpp"

namespace game {
namespace {

void show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* target = object.get()) target->setActive(shown);
}

}  // namespace

void ReviveNotiMgr::showReviveNoti(bool isRed) {
    show(revivePanel, true);
    show(petRed, isRed);
    show(petBlue, !isRed);
    // A timer left from an earlier notice would otherwise hide this one too soon.
    if (m_hide) stopRoutine(m_hide);
    m_hide = {};
    if (showSeconds > 0.0f) m_hide = startRoutine(hideLater());
}

void ReviveNotiMgr::hideNoti() {
    show(revivePanel, false);
}

engine::Routine ReviveNotiMgr::hideLater() {
    // Real seconds, so a changed time scale neither stretches nor freezes the notice.
    co_await engine::waitRealSeconds(showSeconds);
    hideNoti();
}

void registerReviveNotiMgr(engine::ComponentRegistry& registry) {
    registry.add<ReviveNotiMgr>("ReviveNotiMgr")
        .field("revivePanel", &ReviveNotiMgr::revivePanel)
        .field("petRed", &ReviveNotiMgr::petRed)
        .field("petBlue", &ReviveNotiMgr::petBlue)
        .field("showSeconds", &ReviveNotiMgr::showSeconds)
        .operation("ShowReviveNoti", &ReviveNotiMgr::showReviveNotiOperation)
        .operation("HideNoti", &ReviveNotiMgr::hideNoti);
}

}  // namespace game
