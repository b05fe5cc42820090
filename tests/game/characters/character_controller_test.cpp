#include "game/characters/character_controller.hpp"

#include "game/session/game_config.hpp"

#include "engine/core/engine.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/capsule_collider2d.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/store/key_value_store.hpp"
#include "packages/joystick/virtual_joystick.hpp"

#include <gtest/gtest.h>

namespace game {
namespace {

// Keeps plain counters so that a test can tell one report from two. The flag starts as true, so
// the fire character has control unless a test changes it.
class FakeReferee : public CharacterReferee {
public:
    bool fire = true;
    int deaths = 0;
    int victories = 0;
    bool fireControlled() const override { return fire; }
    void characterDied() override { ++deaths; }
    void victoryAnimationEnded() override { ++victories; }
};

// A flat floor (top at y = 0) with both characters standing on it, a pool of water on the
// right and the fire key on the left.
class CharacterWorld : public ::testing::Test {
protected:
    CharacterWorld() {
        engine.setStore(store.get());
        engine::PhysicsWorld::of(engine);
        CharacterReferee::install(&referee);
        engine::GameObject& floor = engine.createObject("Floor");
        // The box is 1 high and centred at -0.5, which puts its top at 0, and 60 wide, so it
        // reaches from -30 to 30.
        floor.transform().setPosition({0.0f, -0.5f});
        floor.addComponent<engine::BoxCollider2D>().size = {60.0f, 1.0f};
        floor.setTag("Ground");
        fire = &make<FireController>("Fire", -5.0f, "Player");
        ice = &make<IceController>("Ice", -8.0f, "PlayerIce");
        water = &sensor("Water", 10.0f, "watter");
        sensor("Key", -15.0f, "KeyFire");
        engine.runFrames(60);  // settle on the floor
    }
    // The referee was installed through a static call as a pointer to a member of this object, so
    // it has to be taken out before that member is destroyed.
    ~CharacterWorld() override { CharacterReferee::uninstall(&referee); }

    // Builds a character standing on the floor: the capsule is 1 high and centred at 0.5, and the
    // feet, half a unit below the centre, are level with the ground. Fixed rotation keeps it
    // upright. The ground check is set before the first step is run.
    template <typename T>
    T& make(const char* name, float x, const char* tag) {
        engine::GameObject& object = engine.createObject(name);
        object.setTag(tag);
        object.transform().setPosition({x, 0.5f});
        auto& body = object.addComponent<engine::Rigidbody2D>();
        body.fixedRotation = true;
        object.addComponent<engine::CapsuleCollider2D>().size = {0.6f, 1.0f};
        engine::GameObject& feet = engine.createObject("Feet", &object);
        feet.transform().setLocalPosition({0.0f, -0.5f});
        T& character = object.addComponent<T>();
        character.groundCheck = &feet;
        return character;
    }
    // A trigger 2 wide and 1 high resting on the floor, which reports contact without blocking the
    // way. The water at 10 covers 9 to 11, and the key at -15 covers -16 to -14.
    engine::GameObject& sensor(const char* name, float x, const char* tag) {
        engine::GameObject& object = engine.createObject(name);
        object.setTag(tag);
        object.transform().setPosition({x, 0.5f});
        auto& box = object.addComponent<engine::BoxCollider2D>();
        box.size = {2.0f, 1.0f};
        box.isTrigger = true;
        return object;
    }
    void hold(float horizontal) { joystick().setScriptedAxis(packages::Axis::Horizontal, horizontal); }
    packages::VirtualJoystick& joystick() { return packages::VirtualJoystick::of(engine); }

    // Comes before the engine so that it outlives it, as the engine holds a plain pointer to the
    // store.
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    engine::Engine engine;
    FakeReferee referee;
    FireController* fire = nullptr;
    IceController* ice = nullptr;
    engine::GameObject* water = nullptr;
};

TEST_F(CharacterWorld, RunsAtEightUnitsPerSecondAndJumpsWithFourHundredNewtons) {
    EXPECT_TRUE(fire->grounded);
    hold(1.0f);
    engine.runFrames(60);
    // The target is 40 × 0.02 × 10 = 8; ground friction holds it a little below.
    EXPECT_NEAR(fire->body()->velocity().x, 8.0f, 0.4f);
    EXPECT_TRUE(fire->facingRight);
    EXPECT_NEAR(ice->body()->velocity().x, 0.0f, 1e-3f);  // not controlled: no input

    hold(-1.0f);
    engine.runFrames(30);
    EXPECT_FALSE(fire->facingRight);
    // Facing left is shown by a mirrored, negative x scale.
    EXPECT_LT(fire->transform().localScale().x, 0.0f);

    hold(0.0f);
    engine.runFrames(30);
    joystick().setScriptedAxis(packages::Axis::Jump, 1.0f);
    float highest = 0.0f;
    for (int frame = 0; frame < 30; ++frame) {
        // The axis is let go after the first step, so one push is measured. Gravity slows the body
        // from then on, which is why the highest speed is kept and not the last one. The 8
        // expected follows from a mass of 1.
        engine.step();
        highest = std::max(highest, fire->body()->velocity().y);
        joystick().setScriptedAxis(packages::Axis::Jump, 0.0f);
    }
    EXPECT_NEAR(highest, 8.0f, 0.3f);  // Δv = F/m × step = 400 × 0.02
}

TEST_F(CharacterWorld, ElementsKillKeysAreTakenAndADeathReachesTheRefereeOnce) {
    referee.fire = true;
    hold(-1.0f);
    // In 2.5 s at nearly 8 units a second the character covers almost 20 units. From -5 that takes
    // it through the key but not as far as the floor's end at -30.
    engine.runFrames(150);
    EXPECT_TRUE(fire->hasKey);
    hold(1.0f);
    // The way back to the water at 9 is about 34 units, and 400 frames leave time for over 50.
    // Holding the axis longer does no harm, since the character dies on reaching the water.
    engine.runFrames(400);
    hold(0.0f);
    ASSERT_TRUE(fire->dead);
    EXPECT_FALSE(fire->canMove);
    // A kinematic body is not moved by gravity or forces, so it stays where the character died.
    EXPECT_EQ(fire->body()->bodyType, engine::RigidbodyType2D::Kinematic);
    fire->deathAnimationEnded();
    fire->deathAnimationEnded();  // a re-entered death clip
    EXPECT_EQ(referee.deaths, 1);

    // The capsule is 0.6 wide, so it touches the water at 9 when its centre is at about 8.7. The
    // saved position has to lie a little before that.
    EXPECT_LT(fire->revivePosition.x, 9.0f);  // the last place it stood, before the water
    EXPECT_GT(fire->revivePosition.x, 7.0f);
    fire->revivePosition = {6.0f, 1.0f, 0.0f};  // a step back from the edge, to stay out
    fire->revive();
    EXPECT_FALSE(fire->dead);
    EXPECT_NEAR(fire->transform().position().x, 6.0f, 1e-3f);
    EXPECT_TRUE(fire->hasKey);  // the key survives death
    engine.runFrames(30);
    EXPECT_FALSE(fire->canMove);  // control comes back after 1 s
    // Together with the 30 frames above this makes 70, or about 1.17 s, just past the wait of one
    // second.
    engine.runFrames(40);
    EXPECT_TRUE(fire->canMove);

    // Water does not harm the ice character.
    referee.fire = false;
    // Puts the ice character in the middle of the water, so that it is in contact for the whole
    // half second.
    ice->transform().setPosition({10.0f, 0.6f});
    engine.runFrames(30);
    EXPECT_FALSE(ice->dead);
}

TEST_F(CharacterWorld, PetRevivesAfterItsWaitUnlessAPaidReviveCameFirst) {
    GameConfig config = GameConfig::current();
    config.setHasPetFire(true);
    fire->die();
    fire->deathAnimationEnded();
    // The count of deaths stays at zero: while a pet is there to help, the end of the death clip
    // starts its wait and the referee is not told.
    engine.runFrames(100);  // 1.67 s
    EXPECT_FALSE(fire->dead);
    EXPECT_FALSE(config.hasPetFire());  // spent
    EXPECT_EQ(referee.deaths, 0);

    config.setHasPetFire(true);
    fire->die();
    fire->deathAnimationEnded();
    // Half a second is too short for the pet's wait to have ended. The 100 frames after the other
    // revival go past the point where the pet would have acted, and must leave it unspent.
    engine.runFrames(30);
    fire->revive();  // paid for before the pet's wait ended
    engine.runFrames(100);
    EXPECT_TRUE(config.hasPetFire());  // kept for another time
}

}  // namespace
}  // namespace game
