/*
 * Opens and closes the settings popup from two button operations that share one helper.
 */
#include "game/meta/setting_start_game.hpp"

#include "game/core/audio_manager.hpp"

#include "engine/core/field_codec.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace game {

// Both directions come through here, so opening and closing sound alike. The click plays even when
// no popup is set; that case then only logs a warning naming the object.
void SettingStartGame::show(bool visible) {
    if (AudioManager* audio = AudioManager::tryInstance()) audio->shot("Click");
    if (popSetting) popSetting->setActive(visible);
    else engine::log::warn("SettingStartGame on '{}': no settings popup set", gameObject().name());
}

void SettingStartGame::setting() { show(true); }

void SettingStartGame::btnXSetting() { show(false); }

void registerSettingStartGame(engine::ComponentRegistry& registry) {
    registry.add<SettingStartGame>("SettingStartGame")
        .field("popSetting", &SettingStartGame::popSetting)
        .operation("Setting", &SettingStartGame::setting)
        .operation("btnXSetting", &SettingStartGame::btnXSetting);
}

}  // namespace game
