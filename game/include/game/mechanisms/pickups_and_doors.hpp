#pragma once
// The pickups and the goal of a level: keys and coins that fly to their slot in the HUD and
// count towards the stars, the fire, ice and shared doors whose flags decide the win, hint
// zones, and small self-removing effects.
#include "game/characters/character_controller.hpp"

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class Animator;
}

namespace game {

/// A key or coin: a trigger that the right character takes; it then flies to its HUD slot
/// (5 units per frame) and counts when it arrives.
class Pickup : public engine::Component {
public:
    enum class Kind { FireKey, IceKey, Coin };
    bool isFire = true;   // coins: which character may take it
    bool isMove = false;  // taken, flying to its slot

    explicit Pickup(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }

    void onEnable() override;
    void onTriggerEnter(engine::Collider2D& other) override;
    void update() override;

private:
    bool accepts(const std::string& tag) const;
    engine::Vec3 target() const;
    Kind m_kind;
};

class FireKeyPickup final : public Pickup {
public:
    FireKeyPickup() : Pickup(Kind::FireKey) {}
};
class IceKeyPickup final : public Pickup {
public:
    IceKeyPickup() : Pickup(Kind::IceKey) {}
};
class CoinPickup final : public Pickup {
public:
    CoinPickup() : Pickup(Kind::Coin) {}
};

/// A character's own door: open while that character stands in it holding its key.
class CharacterDoor : public engine::Component {
public:
    engine::Ref<engine::GameObject> placement;  // where the victory puts the character

    explicit CharacterDoor(Element element) : m_element(element) {}

    void awake() override;
    void onTriggerStay(engine::Collider2D& other) override;
    void onTriggerExit(engine::Collider2D& other) override;

private:
    bool& flag() const;
    void setAnimator(bool open);
    Element m_element;
    engine::Ref<engine::Animator> m_animator;
};

class FireDoor final : public CharacterDoor {
public:
    FireDoor() : CharacterDoor(Element::Fire) {}
};
class IceDoor final : public CharacterDoor {
public:
    IceDoor() : CharacterDoor(Element::Ice) {}
};

/// The door both characters use together: open while both stand in it.
class SharedDoor final : public engine::Component {
public:
    engine::Ref<engine::GameObject> heartEffect;  // template spawned the first time it opens
    engine::Ref<engine::GameObject> pos1;         // where the effect appears
    bool openVaF = false;
    bool openVaI = false;

    void awake() override;
    void update() override;
    void onTriggerStay(engine::Collider2D& other) override;
    void onTriggerExit(engine::Collider2D& other) override;

private:
    bool m_effectPending = true;
};

/// Shows a hint on the first entry of either character; hides it when they leave.
class HintOfItem final : public engine::Component {
public:
    engine::Ref<engine::GameObject> hint;
    bool active = false;

    void onEnable() override;
    void onTriggerEnter(engine::Collider2D& other) override;
    void onTriggerExit(engine::Collider2D& other) override;
};

/// Removes its object `aliveTime` seconds after its first frame, or at once on pDie.
class DestroyMe final : public engine::Component {
public:
    float aliveTime = 1.0f;
    void update() override;
    void pDie();

private:
    bool m_scheduled = false;
};

/// After `aliveTime` whole seconds spawns `effect` where it stands and removes itself.
class DestroyLv final : public engine::Component {
public:
    int aliveTime = 1;
    engine::Ref<engine::GameObject> effect;
    void start() override;
    void call();
};

/// Removed at the end of its animation's third cycle.
class EffectHeart final : public engine::Component {
public:
    int round = 0;
    void start() override { round = 0; }
    void pEnd();
};

void registerPickupAndDoorComponents(engine::ComponentRegistry& registry);

}  // namespace game
