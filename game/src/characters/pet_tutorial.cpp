/*
 * Shows a hint object until the player owns both the fire and the ice pet, then records that in
 * the key-value store so that later starts keep it hidden.
 */
#include "game/characters/pet_tutorial.hpp"

#include "game/session/game_config.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/log.hpp"
#include "engine/store/key_value_store.hpp"

namespace game {

void PetTutorial::start() {
    const bool pending = engine().store().getInt(kTutorialPetKey, 0) == 0;
    if (engine::GameObject* hint = step.get()) hint->setActive(pending);
}

void PetTutorial::update() {
    engine::KeyValueStore& store = engine().store();
    // Once the flag is set, further updates end at this lookup.
    if (store.getInt(kTutorialPetKey, 0) != 0) return;
    GameConfig config(store);
    if (!config.hasPetFire() || !config.hasPetIce()) return;
    if (engine::GameObject* hint = step.get()) hint->setActive(false);
    store.setInt(kTutorialPetKey, 1);
    // Flushed at once, as the flag is written just this one time.
    store.flush();
    engine::log::info("PetTutorial: done");
}

void registerPetTutorial(engine::ComponentRegistry& registry) {
    registry.add<PetTutorial>("PetTutorial").field("step", &PetTutorial::step);
}

}  // namespace game
