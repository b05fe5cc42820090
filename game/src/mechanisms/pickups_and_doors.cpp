/*
 * Handles collectable items, the doors that characters open, and small hint and effect objects. A
 * pickup touched by a character it accepts is reported to GameManager, flies to a goal the manager
 * supplies and is destroyed on arrival. Doors publish their state through the shared DoorFlags: a
 * character door opens for its own character holding a key, and the shared door needs both
 * characters at once. A missing manager or audio object is tolerated throughout.
 */
#include "game/mechanisms/pickups_and_doors.hpp"

#include "game/core/audio_manager.hpp"
#include "game/core/tags.hpp"
#include "game/mechanisms/door_flags.hpp"
#include "game/session/game_manager.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/mathf.hpp"
#include "engine/physics/collider2d.hpp"

namespace game {

namespace {
constexpr float kFlightStep = 5.0f;  // units per frame, not scaled by time
constexpr float kArrived = 0.1f;
constexpr int kHeartCycles = 3;
}  // namespace

// --- pickups -----------------------------------------------------------------------------

void Pickup::onEnable() {
    if (GameManager* manager = GameManager::tryInstance()) manager->initStar(this);
}

bool Pickup::accepts(const std::string& tag) const {
    switch (m_kind) {
    case Kind::FireKey: return tag == tags::kFireCharacter;
    case Kind::IceKey: return tag == tags::kIceCharacter;
    // Keys are tied to one character by their kind, while a coin's character depends on its isFire
    // field.
    case Kind::Coin: return tag == (isFire ? tags::kFireCharacter : tags::kIceCharacter);
    }
    return false;
}

void Pickup::onTriggerEnter(engine::Collider2D& other) {
    if (!accepts(other.gameObject().tag())) return;
    if (AudioManager* audio = AudioManager::tryInstance()) audio->shot("Diamon");
    isMove = true;
    // Counted at the touch, not when the flight to the HUD ends: a win in the frames between
    // would otherwise miss it.
    if (GameManager* manager = GameManager::tryInstance()) manager->findStar(this);
}

engine::Vec3 Pickup::target() const {
    GameManager* manager = GameManager::tryInstance();
    // Without a manager the goal is the pickup's own position, so the distance is zero and the
    // flight ends in its first frame.
    if (!manager) return transform().position();
    switch (m_kind) {
    case Kind::FireKey: return manager->worldPositionKeyFire();
    case Kind::IceKey: return manager->worldPositionKeyIce();
    case Kind::Coin: return manager->worldPositionGold();
    }
    return transform().position();
}

void Pickup::update() {
    if (!isMove) return;
    engine::Vec3 goal = target();
    // moveTowards does not overshoot. A goal 12 units away is reached in three frames, with moves
    // of 5, 5 and 2.
    transform().setPosition(engine::mathf::moveTowards(transform().position(), goal, kFlightStep));
    if ((transform().position() - target()).length() >= kArrived) return;
    isMove = false;
    // The pickup is still used after this call, when it is handed to findStar, so the code depends
    // on destroy not freeing the object at once.
    engine().destroy(&gameObject());
    GameManager* manager = GameManager::tryInstance();
    if (!manager) return;
    switch (m_kind) {
    case Kind::FireKey:
        // The argument tells the keys apart: true for fire, false for ice.
        manager->findKey(true);
        manager->findStar(this);
        break;
    case Kind::IceKey:
        manager->findStar(this);
        manager->findKey(false);
        break;
    case Kind::Coin: manager->findStar(this); break;  // coins count towards stars, not gold
    }
}

// --- doors -------------------------------------------------------------------------------

bool& CharacterDoor::flag() const {
    // Returns a reference to the shared flag itself, so assigning to flag() changes what every
    // reader of DoorFlags sees.
    return m_element == Element::Fire ? DoorFlags::openFire : DoorFlags::openIce;
}

// The flag is not part of the door object and can still hold the value of an earlier door, so it
// is reset here while the placement is published.
void CharacterDoor::awake() {
    (m_element == Element::Fire ? DoorFlags::fireDoor : DoorFlags::iceDoor) = placement;
    m_animator = getComponent<engine::Animator>();
    flag() = false;
}

// The two parameters are written together so that they are always opposite.
void CharacterDoor::setAnimator(bool open) {
    if (engine::Animator* animator = m_animator.get()) {
        animator->setBool("isOpen", open);
        animator->setBool("isClose", !open);
    }
}

void CharacterDoor::onTriggerStay(engine::Collider2D& other) {
    bool fire = m_element == Element::Fire;
    if (other.gameObject().tag() != (fire ? tags::kFireCharacter : tags::kIceCharacter)) return;
    // The casts give both branches the common base type that the conditional expression needs.
    CharacterController* holder = fire ? static_cast<CharacterController*>(FireController::tryInstance())
                                       : static_cast<CharacterController*>(IceController::tryInstance());
    // This is checked on every stay call, so a key picked up while already standing in the door
    // still opens it.
    if (!holder || !holder->hasKey) return;
    // Stay calls repeat while the character remains, so the sound plays only on the change from
    // closed to open. The flag must therefore be set after this test.
    if (!flag()) {
        if (AudioManager* audio = AudioManager::tryInstance()) audio->shot("Door");
    }
    setAnimator(true);
    flag() = true;
}

// Leaving closes the door whether or not the character holds a key; the tag alone decides.
void CharacterDoor::onTriggerExit(engine::Collider2D& other) {
    bool fire = m_element == Element::Fire;
    if (other.gameObject().tag() != (fire ? tags::kFireCharacter : tags::kIceCharacter)) return;
    setAnimator(false);
    flag() = false;
}

void SharedDoor::awake() {
    DoorFlags::openShared = false;
    openVaF = false;
    openVaI = false;
    m_effectPending = true;
}

// The flag follows the two presences on each update and drops as soon as one character leaves. The
// heart effect differs: its pending mark is set only in awake, so stepping out and back in does
// not play it again.
void SharedDoor::update() {
    if (openVaF && openVaI) {
        DoorFlags::openShared = true;
        if (m_effectPending) {
            m_effectPending = false;
            if (heartEffect) {
                // pos1 is optional; without it the effect appears at the door itself.
                engine::Transform* at = pos1 ? &pos1->transform() : &transform();
                // A template kept in the level waits inactive, so that it does not play; its
                // copy does.
                if (engine::GameObject* copy = engine().instantiate(*heartEffect, at->position(), at->rotation())) {
                    copy->setActive(true);
                }
            }
        }
    } else {
        DoorFlags::openShared = false;
    }
}

void SharedDoor::onTriggerStay(engine::Collider2D& other) {
    // Presence: each character counts while it stands in the door.
    const std::string& tag = other.gameObject().tag();
    if (tag == tags::kFireCharacter) openVaF = true;
    if (tag == tags::kIceCharacter) openVaI = true;
}

void SharedDoor::onTriggerExit(engine::Collider2D& other) {
    const std::string& tag = other.gameObject().tag();
    if (tag == tags::kFireCharacter) openVaF = false;
    if (tag == tags::kIceCharacter) openVaI = false;
}

// --- hints and effects -------------------------------------------------------------------

void HintOfItem::onEnable() {
    if (hint) hint->setActive(false);
}

void HintOfItem::onTriggerEnter(engine::Collider2D& other) {
    const std::string& tag = other.gameObject().tag();
    // Nothing here sets active back to false, so the hint is shown on the first visit only, while
    // every exit by a character hides it.
    if ((tag == tags::kFireCharacter || tag == tags::kIceCharacter) && !active) {
        if (hint) hint->setActive(true);
        active = true;
    }
}

void HintOfItem::onTriggerExit(engine::Collider2D& other) {
    const std::string& tag = other.gameObject().tag();
    if ((tag == tags::kFireCharacter || tag == tags::kIceCharacter) && hint) hint->setActive(false);
}

void DestroyMe::update() {
    // Asked once: a request every frame would keep only the first anyway.
    if (m_scheduled) return;
    m_scheduled = true;
    engine().destroy(&gameObject(), aliveTime);
}

void DestroyMe::pDie() {
    engine().destroy(&gameObject());
}

void DestroyLv::start() {
    // The string must match the operation name registered for this type below.
    invoke("call", static_cast<float>(aliveTime));
}

void DestroyLv::call() {
    // The effect is optional; the object is destroyed either way.
    if (effect) engine().instantiate(*effect, transform().position(), transform().rotation());
    engine().destroy(&gameObject());
}

void EffectHeart::pEnd() {
    // Counting from 0, the first two calls only raise round and the third destroys the object.
    if (++round >= kHeartCycles) engine().destroy(&gameObject());
}

void registerPickupAndDoorComponents(engine::ComponentRegistry& registry) {
    registry.add<FireKeyPickup>("KeyFItem");
    registry.add<IceKeyPickup>("KeyIItem");
    registry.add<CoinPickup>("CoinItem").field("isFire", &CoinPickup::isFire);
    registry.add<FireDoor>("OpenDoor").field("FireDoor", &FireDoor::placement);
    registry.add<IceDoor>("openDoorIce").field("IceDoor", &IceDoor::placement);
    // The shared door raises its flag before the session manager looks, so the win is seen in
    // the frame in which both characters stand in it.
    registry.add<SharedDoor>("openDoorVa")
        .order(-50)
        .field("heartEffect", &SharedDoor::heartEffect)
        .field("pos1", &SharedDoor::pos1);
    registry.add<HintOfItem>("HintOfItem").field("hint", &HintOfItem::hint);
    registry.add<DestroyMe>("DestroyMe").field("aliveTime", &DestroyMe::aliveTime).operation("pDie", &DestroyMe::pDie);
    registry.add<DestroyLv>("DestroyLv")
        .field("aliveTime", &DestroyLv::aliveTime)
        .field("Effect", &DestroyLv::effect)
        .operation("call", &DestroyLv::call);
    registry.add<EffectHeart>("EffectHeart").operation("pEnd", &EffectHeart::pEnd);
}

}  // namespace game
