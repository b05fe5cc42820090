#pragma once
// Registers the daily quests, the sign-in calendar's panel and the timed reward components.
namespace engine {
class ComponentRegistry;
}

namespace game {

void registerDailyComponents(engine::ComponentRegistry& registry);

}  // namespace game
