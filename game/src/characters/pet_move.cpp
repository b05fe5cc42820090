/*
 * Moves a pet after one of the two characters and drives its move and victory animations. Enabling
 * looks the characters up by tag, and each update then picks the one to follow, steps towards its
 * pet spot and turns the pet to face that spot. Kinds 0 and 1 keep to one character, while kind 2
 * switches to whichever is being controlled. Once the level is won, the pet is placed on the
 * character itself.
 */
#include "game/characters/pet_move.hpp"

#include "game/characters/character_controller.hpp"
#include "game/core/tags.hpp"
#include "game/session/game_manager.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"

namespace game {
namespace {

constexpr const char* kIsMove = "isMove";
constexpr const char* kIsVic = "isVic";

bool levelWon() {
    GameManager* manager = GameManager::tryInstance();
    return manager && manager->win();
}

}  // namespace

void PetMove::onEnable() {
    if (pet < 0 || pet > 2) engine::log::warn("petMove: kind {} is none of 0, 1, 2; the pet stays put", pet);
    // Unparented with its world position kept, so a parent's movement or mirrored scale no longer
    // carries over to the pet.
    transform().setParent(nullptr, true);
    m_animator = gameObject().getComponent<engine::Animator>();
    // These lookups replace whatever the two fields held, and must come before character(), which
    // reads them.
    Pfire = engine().findWithTag(tags::kFireCharacter);
    Pwater = engine().findWithTag(tags::kIceCharacter);
    if (pet == 0 || pet == 1) {
        if (CharacterController* target = character(pet == 0)) transform().setPosition(spotOf(*target));
    }
}

CharacterController* PetMove::character(bool fire) const {
    engine::GameObject* object = fire ? Pfire.get() : Pwater.get();
    return object ? object->getComponent<CharacterController>() : nullptr;
}

CharacterController* PetMove::own() const {
    if (pet == 0) return character(true);
    if (pet == 1) return character(false);
    const CharacterReferee* referee = CharacterReferee::current();
    // Without a referee the fire character is followed.
    return character(!referee || referee->fireControlled());
}

engine::Vec3 PetMove::spotOf(const CharacterController& character) {
    if (engine::GameObject* spot = character.petSpot.get()) return spot->transform().position();
    return character.transform().position();
}

void PetMove::update() {
    if (pet < 0 || pet > 2) return;
    CharacterController* target = own();
    if (!target) return;
    const float dt = engine().time().deltaTime();
    const engine::Vec3 spot = spotOf(*target);
    engine::Vec3 at = transform().position();
    if (pet == 2) {
        const CharacterReferee* referee = CharacterReferee::current();
        // The speed reached here stays in the field: it changes by at most 1 per second while fire
        // is controlled (0.02 in a frame of 0.02 s) and holds its value while ice is.
        if (!referee || referee->fireControlled()) speed = engine::mathf::moveTowards(speed, kSpeedUpTarget, dt);
        at = engine::mathf::moveTowards(at, spot, dt * speed * kFollowScale);
        transform().setPosition(at);
        if (levelWon()) {
            transform().setPosition(target->transform().position());
            setBool(kIsVic, true);
        } else {
            // Compared after the step, so the move animation ends in the frame the pet arrives;
            // kinds 0 and 1 compare before stepping and end it a frame later.
            setAnimation(!engine::samePosition(at, spot), false);
        }
    } else {
        if (!engine::samePosition(at, spot)) {
            at = engine::mathf::moveTowards(at, spot, dt * speed);
            transform().setPosition(at);
            setAnimation(true, false);
        } else {
            setAnimation(false, false);
        }
        if (levelWon()) {
            // Comes after the follow step to override both the position and the false victory flag
            // set there.
            transform().setPosition(target->transform().position());
            setBool(kIsVic, true);
        }
    }
    face(spot);
}

void PetMove::setAnimation(bool moving, bool victory) {
    setBool(kIsVic, victory);
    setBool(kIsMove, moving);
}

void PetMove::setBool(const char* parameter, bool value) {
    if (engine::Animator* animator = m_animator.get()) animator->setBool(parameter, value);
}

void PetMove::face(engine::Vec3 spot) {
    const float x = transform().position().x;
    if (x < spot.x && !faceRight) flip();
    if (x > spot.x && faceRight) flip();
}

void PetMove::flip() {
    faceRight = !faceRight;
    engine::Vec3 scale = transform().localScale();
    scale.x = -scale.x;
    transform().setLocalScale(scale);
}

void PetMove::Pbienmat() {
    gameObject().setActive(false);
}

void registerPetMove(engine::ComponentRegistry& registry) {
    registry.add<PetMove>("petMove")
        .field("pet", &PetMove::pet)
        .field("speed", &PetMove::speed)
        .field("faceRight", &PetMove::faceRight)
        .field("Pfire", &PetMove::Pfire)
        .field("Pwater", &PetMove::Pwater)
        .operation("Pbienmat", &PetMove::Pbienmat);
}

}  // namespace game
