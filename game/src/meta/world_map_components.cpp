/*
 * Registers the component types of the world map by passing one registry to each part's own
 * register function, so that a caller needs just this single call.
 */
#include "game/meta/world_map_components.hpp"

#include "game/meta/create_level.hpp"
#include "game/meta/level_page.hpp"
#include "game/meta/map_avatar.hpp"
#include "game/meta/map_controller.hpp"
#include "game/meta/ready_panel.hpp"
#include "game/meta/select_level.hpp"

namespace game {

void registerWorldMapComponents(engine::ComponentRegistry& registry) {
    registerMapController(registry);
    registerReadyPanel(registry);
    registerLevelPage(registry);
    registerSelectLevel(registry);
    registerCreateLevel(registry);
    registerMapAvatars(registry);
}

}  // namespace game
