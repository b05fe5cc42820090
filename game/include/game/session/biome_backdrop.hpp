#pragma once
// Gives a level the backdrop picture of its biome: the sprite on the same object becomes the
// `forest`, `frozen` or `desert` image by the level's number (1–30, 31–50, 51–70). An empty
// name, or a scene that is no catalogued level (a showcase map), keeps the sprite it has.
#include "engine/core/component.hpp"

#include <string>
#include <string_view>

namespace engine {
class ComponentRegistry;
}

namespace game {

class BiomeBackdrop : public engine::Component {
public:
    std::string forest;
    std::string frozen;
    std::string desert;

    void awake() override;

    /// The picture for the level of `sceneName`, or empty when the sprite stays as it is.
    std::string spriteFor(std::string_view sceneName) const;
};

void registerBiomeBackdrop(engine::ComponentRegistry& registry);

}  // namespace game
