#pragma once
// Gives a level the music of its biome: on the level's named-sound service, the clip of the
// track named `track` becomes the forest, frozen or desert loop by the level's number
// (1–30, 31–50, 51–70). A scene that is no catalogued level (a showcase map) keeps the clip
// the track has.
#include "engine/core/component.hpp"

#include <string>
#include <string_view>

namespace engine {
class ComponentRegistry;
}

namespace game {

class BiomeMusic : public engine::Component {
public:
    std::string track = "Level";
    std::string forest = "ForestMusic";
    std::string frozen = "FrozenMusic";
    std::string desert = "DesertMusic";

    /// Runs before any page plays its soundtrack (pages start playing at their first frame).
    void awake() override;

    /// The clip for the level of `sceneName`, or empty when the scene is no level.
    std::string clipFor(std::string_view sceneName) const;
};

void registerBiomeMusic(engine::ComponentRegistry& registry);

}  // namespace game
