#include "game/game_components.hpp"

#include "game/audio/sound_master.hpp"
#include "game/characters/character_controller.hpp"
#include "game/core/audio_manager.hpp"
#include "game/core/scene_singleton.hpp"
#include "game/core/ui_manager.hpp"
#include "game/localization/localized_label.hpp"
#include "game/mechanisms/cold_mechanisms.hpp"
#include "game/mechanisms/pickups_and_doors.hpp"
#include "game/services/ads_demo.hpp"
#include "game/services/ads_manager.hpp"
#include "game/services/cross_promotion.hpp"
#include "game/services/remote_settings.hpp"
#include "game/services/service_hooks.hpp"
#include "game/session/game_manager.hpp"
#include "game/session/swap_button.hpp"

namespace game {

void registerGameComponents(engine::ComponentRegistry& registry) {
    registerAdsDemo(registry);
    registerAdsManager(registry);
    registerAudioManager(registry);
    registerCharacterComponents(registry);
    registerColdMechanisms(registry);
    registerGameManager(registry);
    registerLocalizationComponents(registry);
    registerRemoteSettings(registry);
    registerCrossPromotion(registry);
    registerServiceHooks(registry);
    registerSoundMasterComponents(registry);
    registerPickupAndDoorComponents(registry);
    registerUiManager(registry);
    registry.add<KeepAcrossScenes>("KeepAcrossScenes");
    // Input widgets update before the session manager reads them.
    registry.add<SwapButton>("SwapButton").order(-100).operation("Press", &SwapButton::press).operation("Release", &SwapButton::release);
}

}  // namespace game
