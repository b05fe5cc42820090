/*
 * Passes one component registry through the four daily registration functions, so a caller needs a
 * single call to run them all.
 */
#include "game/meta/daily_components.hpp"

#include "game/meta/daily_mission.hpp"
#include "game/meta/sign_in_panel.hpp"
#include "game/meta/time_reward.hpp"
#include "game/meta/ui_quest.hpp"

namespace game {

void registerDailyComponents(engine::ComponentRegistry& registry) {
    registerDailyMission(registry);
    registerUIQuest(registry);
    registerSignInPanel(registry);
    registerTimeReward(registry);
}

}  // namespace game
