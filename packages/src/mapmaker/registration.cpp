/*
 * Enters the map components in the registry and ties each field name to its member. MapMaker
 * refers to its biomes and each Biome to its level buttons, so these fields link a whole map
 * together, while LevelButton's fields point to the objects it switches on and off.
 */
#include "packages/mapmaker/registration.hpp"

#include "packages/mapmaker/map_maker.hpp"

#include "engine/core/field_codec.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"

namespace packages {

void registerMapMakerComponents(engine::ComponentRegistry& registry) {
    registry.add<MapMaker>("MapMaker").field("biomes", &MapMaker::biomes).field("mapType", &MapMaker::mapType);
    registry.add<Biome>("Biome").field("levelButtons", &Biome::levelButtons);
    registry.add<LevelButton>("LevelButton")
        .field("leftStar", &LevelButton::leftStar)
        .field("middleStar", &LevelButton::middleStar)
        .field("rightStar", &LevelButton::rightStar)
        .field("lockObject", &LevelButton::lockObject)
        .field("activeMark", &LevelButton::activeMark)
        .field("button", &LevelButton::button)
        .field("numberText", &LevelButton::numberText)
        .field("interactable", &LevelButton::interactable);
}

}  // namespace packages
