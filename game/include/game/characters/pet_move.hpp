#pragma once
// A pet floating beside a character in a level (registered as "petMove"). Kind 0 follows the
// fire character, kind 1 the ice character, kind 2 whichever one is controlled (and speeds up
// while the fire character is). It waits at its character's pet spot, faces it, and at the
// win jumps onto its character to celebrate. Animator parameters "isMove" and "isVic".
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace engine {
class Animator;
class ComponentRegistry;
class GameObject;
}  // namespace engine

namespace game {

class CharacterController;

class PetMove : public engine::Component {
public:
    static constexpr float kSpeedUpTarget = 1.5f;  // kind 2's speed while fire is controlled
    static constexpr float kFollowScale = 1.5f;    // kind 2 follows at speed x this

    // Scene settings.
    int pet = 0;
    float speed = 1.0f;  // units per second
    bool faceRight = true;
    // Found when enabled: the fire character (tag "Player") and the ice character ("PlayerIce").
    engine::Ref<engine::GameObject> Pfire;   // NOLINT: the scene files' field names
    engine::Ref<engine::GameObject> Pwater;  // NOLINT

    /// Detaches into world space, finds the characters and its animator, and (kinds 0 and 1)
    /// jumps to its character's pet spot.
    void onEnable() override;
    void update() override;
    /// Hides the pet (the end of its vanishing animation).
    void Pbienmat();  // NOLINT: the animation event's name

private:
    CharacterController* character(bool fire) const;
    /// The character this pet follows now, or null.
    CharacterController* own() const;
    static engine::Vec3 spotOf(const CharacterController& character);
    void setAnimation(bool moving, bool victory);
    void setBool(const char* parameter, bool value);
    void face(engine::Vec3 spot);
    void flip();

    engine::Ref<engine::Animator> m_animator;
};

void registerPetMove(engine::ComponentRegistry& registry);

}  // namespace game
