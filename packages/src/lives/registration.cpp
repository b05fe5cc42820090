/*
 * Enters LivesManager in the component registry by name, with the two settings that its awake()
 * hands to the Lives service.
 */
#include "packages/lives/registration.hpp"

#include "packages/lives/lives_manager.hpp"

#include "engine/core/field_codec.hpp"

namespace packages {

void registerLivesComponents(engine::ComponentRegistry& registry) {
    registry.add<LivesManager>("LivesManager")
        .field("maxLives", &LivesManager::maxLives)
        .field("minutesPerLife", &LivesManager::minutesPerLife);
}

}  // namespace packages
