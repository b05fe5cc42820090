/*
 * Makes the game's component types known to a registry in a single call, by handing that registry
 * to the register functions of the separate features. Such a function gives the registry a type
 * and its name and, as registerUiManager() does, the fields and operations that go with it.
 * KeepAcrossScenes and SwapButton are added directly at the end instead. A new component type
 * needs a register call that is reached from here, or the registry built by this function will not
 * know its name.
 */
#include "game/game_components.hpp"

#include "game/audio/sound_master.hpp"
#include "game/characters/character_controller.hpp"
#include "game/characters/pet_move.hpp"
#include "game/characters/pet_tutorial.hpp"
#include "game/characters/revive_noti_mgr.hpp"
#include "game/core/audio_manager.hpp"
#include "game/core/focus_ring.hpp"
#include "game/core/loading_scene_manager.hpp"
#include "game/core/page_focus.hpp"
#include "game/core/scene_singleton.hpp"
#include "game/core/ui_manager.hpp"
#include "game/localization/localized_label.hpp"
#include "game/mechanisms/chains.hpp"
#include "game/mechanisms/cold_mechanisms.hpp"
#include "game/mechanisms/elevators.hpp"
#include "game/mechanisms/level_bounds.hpp"
#include "game/mechanisms/levers.hpp"
#include "game/mechanisms/light_rays.hpp"
#include "game/mechanisms/mirrors.hpp"
#include "game/mechanisms/movers.hpp"
#include "game/mechanisms/pickups_and_doors.hpp"
#include "game/mechanisms/plates_and_gates.hpp"
#include "game/mechanisms/slope.hpp"
#include "game/meta/android_back_button.hpp"
#include "game/meta/daily_components.hpp"
#include "game/meta/daily_panel.hpp"
#include "game/meta/gift_boxes.hpp"
#include "game/meta/home_screen.hpp"
#include "game/meta/setting_start_game.hpp"
#include "game/meta/splash_control.hpp"
#include "game/meta/splash_controller.hpp"
#include "game/meta/stamina_display.hpp"
#include "game/meta/random_tip.hpp"
#include "game/meta/settings_page.hpp"
#include "game/meta/scene_timers.hpp"
#include "game/meta/select_pet.hpp"
#include "game/meta/shop_buttons.hpp"
#include "game/meta/shop_controller.hpp"
#include "game/meta/shop_in_game.hpp"
#include "game/meta/text_data.hpp"
#include "game/meta/world_map_components.hpp"
#include "game/services/ads_demo.hpp"
#include "game/services/ads_manager.hpp"
#include "game/services/cross_promotion.hpp"
#include "game/services/remote_settings.hpp"
#include "game/services/sdk_manager.hpp"
#include "game/services/service_hooks.hpp"
#include "game/services/toast_manager.hpp"
#include "game/session/biome_backdrop.hpp"
#include "game/session/game_manager.hpp"
#include "game/session/session_widgets.hpp"
#include "game/session/swap_button.hpp"

namespace game {

// Has to run before anything looks up one of these names in the registry.
void registerGameComponents(engine::ComponentRegistry& registry) {
    registerAdsDemo(registry);
    registerAdsManager(registry);
    registerSDKManager(registry);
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
    registerSlope(registry);
    registerLevelBounds(registry);
    registerBiomeBackdrop(registry);
    registerPlateAndGateComponents(registry);
    registerLeverComponents(registry);
    registerElevatorComponents(registry);
    registerChainComponents(registry);
    registerLightRayComponents(registry);
    registerMirrorComponents(registry);
    registerMovers(registry);
    registerSessionWidgets(registry);
    // Adds two types, UIPanel and UIManager, where registerFocusRing(), registerPageFocus() and
    // registerLoadingSceneManager() below add one each.
    registerUiManager(registry);
    registerSplashControl(registry);
    registerSplashController(registry);
    registerHomeScreen(registry);
    registerSettingStartGame(registry);
    registerAndroidBackButton(registry);
    registerDailyPanel(registry);
    registerGiftBoxes(registry);
    registerDailyComponents(registry);
    registerStaminaDisplay(registry);
    registerFocusRing(registry);
    registerPageFocus(registry);
    registerLoadingSceneManager(registry);
    registerToastMgr(registry);
    registerTextData(registry);
    registerRandomTip(registry);
    registerSettingsPage(registry);
    registerSceneTimers(registry);
    registerWorldMapComponents(registry);
    registerShopInGame(registry);
    registerShopButtons(registry);
    registerShopController(registry);
    registerSelectPet(registry);
    registerPetMove(registry);
    registerReviveNotiMgr(registry);
    registerPetTutorial(registry);
    // Registered by name alone, with no fields to set and no operations to call by name.
    registry.add<KeepAcrossScenes>("KeepAcrossScenes");
    // Input widgets update before the session manager reads them.
    registry.add<SwapButton>("SwapButton").order(-100).operation("Press", &SwapButton::press).operation("Release", &SwapButton::release);
}

}  // namespace game
