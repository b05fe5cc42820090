#pragma once
// The one-time hint about pets (registered as "PetTutorial"): shown until a fire pet and an
// ice pet have been active at the same time, then gone for good (saved "tutorialPet" = 1).
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

#include <string_view>

namespace engine {
class ComponentRegistry;
class GameObject;
}  // namespace engine

namespace game {

class PetTutorial : public engine::Component {
public:
    static constexpr std::string_view kTutorialPetKey = "tutorialPet";

    engine::Ref<engine::GameObject> step;  // the hint object

    /// Shows the hint exactly while it has not been done.
    void start() override;
    /// Dismisses it once both kinds of pet are active.
    void update() override;
};

void registerPetTutorial(engine::ComponentRegistry& registry);

}  // namespace game
