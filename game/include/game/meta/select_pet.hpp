#pragma once
// The active-pet display (registered as "SelectPet"): shows the fire pet's object while a fire
// pet is active for the next level and the ice pet's while an ice pet is, with the shop's
// marks likewise, refreshed on every UpdateCoin while it is enabled.
#include "game/core/event_bus.hpp"

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class ComponentRegistry;
class GameObject;
}  // namespace engine

namespace game {

class SelectPet : public engine::Component {
public:
    static constexpr float kPreviewScale = 0.35f;

    // Scene settings.
    engine::Ref<engine::GameObject> PetF;  // NOLINT: the scene files' field names
    engine::Ref<engine::GameObject> PetI;  // NOLINT

    /// Scales both previews to kPreviewScale.
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    /// Shows the previews and the shop's marks by the two active-pet flags.
    void showActivePets();

private:
    void coinsChanged(engine::Component* sender, const EventParameter& parameter);
};

/// The out-of-stamina popup of the level scenes: close hides it, the shop button goes to the
/// scene at build index 1 (the home screen, where the shop is).
class OutOfStaminaPopup : public engine::Component {
public:
    engine::Ref<engine::GameObject> popup;  // the object hidden; this object when not set

    void onPressClose();
    void onPressShop();
};

void registerSelectPet(engine::ComponentRegistry& registry);

}  // namespace game
