/*
 * Checks key pickups, the doors and the self-removing effects by calling their trigger and
 * animation handlers directly, with engine steps in between for the work done per frame. A taken
 * key counts in the session manager at once, then flies to the manager's slot and switches on the
 * icon there. Doors report through the static `DoorFlags`, which the session manager reads to
 * decide the win. The characters' colliders stay far away, so physics adds no contacts of its own.
 */
#include "game/mechanisms/pickups_and_doors.hpp"

#include "game/mechanisms/door_flags.hpp"
#include "game/session/game_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/store/key_value_store.hpp"

#include <gtest/gtest.h>

namespace game {
namespace {

class PickupsAndDoors : public ::testing::Test {
protected:
    PickupsAndDoors() {
        engine.setStore(store.get());
        engine::PhysicsWorld::of(engine);
        fireBody = &collider("fire", "Player");
        iceBody = &collider("ice", "PlayerIce");
        fireCharacter = &fireBody->gameObject().addComponent<FireController>();
        iceCharacter = &iceBody->gameObject().addComponent<IceController>();
        keySlot = &engine.createObject("key slot");
        keySlot->transform().setPosition({20.0f, 10.0f});
        engine::GameObject& referee = engine.createObject("GameManager");
        // The manager is added while its object is inactive, so the slot and icon are already set
        // when activation and the step below start it.
        referee.setActive(false);
        manager = &referee.addComponent<GameManager>();
        manager->keyFTrans = keySlot;
        manager->keyFire = &engine.createObject("key icon");
        referee.setActive(true);
        engine.step();
    }
    // The flags are static and outlive the engine, so a door left open here would still be open in
    // the next test.
    ~PickupsAndDoors() override { DoorFlags::clear(); }

    engine::Collider2D& collider(const char* name, const char* tag) {
        engine::GameObject& object = engine.createObject(name);
        object.setTag(tag);
        object.transform().setPosition({-50.0f, 50.0f});  // far from everything
        return object.addComponent<engine::BoxCollider2D>();
    }

    // Must be declared before `engine`: members are destroyed in reverse order, and the engine
    // holds a plain pointer to this store.
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    engine::Engine engine;
    engine::Collider2D* fireBody = nullptr;
    engine::Collider2D* iceBody = nullptr;
    FireController* fireCharacter = nullptr;
    IceController* iceCharacter = nullptr;
    engine::GameObject* keySlot = nullptr;
    GameManager* manager = nullptr;
};

TEST_F(PickupsAndDoors, OnlyItsCharacterTakesAKeyWhichFliesToItsSlotAndCounts) {
    engine::GameObject& keyObject = engine.createObject("fire key");
    keyObject.transform().setPosition({0.0f, 0.0f});
    auto& key = keyObject.addComponent<FireKeyPickup>();
    // The reference turns false once the object is gone. After that `keyObject` and `key` dangle,
    // so only the handle may be asked.
    engine::Ref<engine::GameObject> handle = &keyObject;
    EXPECT_FALSE(manager->keyFire->activeSelf());

    // The wrong character's touch must leave the key unmoved even after ten frames, not just at
    // the moment of contact.
    key.onTriggerEnter(*iceBody);
    engine.runFrames(10);
    EXPECT_FALSE(key.isMove);
    EXPECT_TRUE(samePosition(keyObject.transform().position(), engine::Vec3{}));

    key.onTriggerEnter(*fireBody);
    EXPECT_EQ(manager->stars(), 3);  // counted at the touch: a win during the flight keeps it
    // The slot at (20, 10) is about 22.4 units away. Three frames cover 15, so the key is still
    // flying, and the fifth frame covers the rest.
    engine.runFrames(3);  // 5 units a frame of the 22.4 to go
    ASSERT_TRUE(handle);
    engine.runFrames(3);
    EXPECT_FALSE(handle);  // arrived and removed
    EXPECT_TRUE(manager->keyFire->activeSelf());
    EXPECT_EQ(manager->stars(), 3);  // the only star-worth pickup of the level
}

TEST_F(PickupsAndDoors, DoorsOpenOnlyForTheirKeyHolderAndTheSharedDoorForBoth) {
    engine::GameObject& doorObject = engine.createObject("fire door");
    auto& door = doorObject.addComponent<FireDoor>();
    door.onTriggerStay(*fireBody);
    EXPECT_FALSE(DoorFlags::openFire);  // no key yet
    // The key is handed over by setting the flag, which keeps this test independent of the pickup
    // and its flight.
    fireCharacter->hasKey = true;
    door.onTriggerStay(*iceBody);
    EXPECT_FALSE(DoorFlags::openFire);
    door.onTriggerStay(*fireBody);
    EXPECT_TRUE(DoorFlags::openFire);
    door.onTriggerExit(*fireBody);
    EXPECT_FALSE(DoorFlags::openFire);

    auto& shared = engine.createObject("shared door").addComponent<SharedDoor>();
    shared.onTriggerStay(*fireBody);
    // The shared door works out its flag in its own update, not in the trigger call as the fire
    // door does. A step is therefore needed before the flag can be read.
    engine.step();
    EXPECT_FALSE(DoorFlags::openShared);
    shared.onTriggerStay(*iceBody);
    engine.step();
    EXPECT_TRUE(DoorFlags::openShared);
    engine.step();  // the session manager sees the flag in the frame that follows
    EXPECT_TRUE(manager->win());
    shared.onTriggerExit(*iceBody);
    engine.step();
    EXPECT_FALSE(DoorFlags::openShared);
}

TEST_F(PickupsAndDoors, EffectsRemoveThemselvesOnTime) {
    engine::GameObject& heartObject = engine.createObject("heart");
    auto& heart = heartObject.addComponent<EffectHeart>();
    engine::Ref<engine::GameObject> heartHandle = &heartObject;
    engine.step();
    // Each `pEnd` call stands for the end of one animation cycle. The heart removes itself at the
    // third.
    heart.pEnd();
    heart.pEnd();
    engine.step();
    EXPECT_TRUE(heartHandle);  // two cycles: still there
    heart.pEnd();
    engine.step();
    EXPECT_FALSE(heartHandle);

    engine::GameObject& spark = engine.createObject("spark");
    spark.addComponent<DestroyMe>().aliveTime = 0.5f;
    engine::Ref<engine::GameObject> sparkHandle = &spark;
    // A life of 0.5 s is 30 frames, so the spark must be there after 25 and gone after 35.
    engine.runFrames(25);
    EXPECT_TRUE(sparkHandle);
    engine.runFrames(10);
    EXPECT_FALSE(sparkHandle);
}

}  // namespace
}  // namespace game
