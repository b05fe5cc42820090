/*
 * Sets up an engine with an in-memory store, a physics world and an installed referee, and offers
 * helpers that place boxes, ground and characters in it. The helpers only build objects: a test
 * steps the engine itself, picks the controlled character through `referee.fire`, steers with
 * `hold` and reads `referee.deaths` afterwards.
 */
#pragma once
// A small physics world for the cold mechanisms' tests: solid or trigger boxes, the two
// characters on a fixed referee, and a joystick to walk them.
#include "game/characters/character_controller.hpp"

#include "engine/core/engine.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/capsule_collider2d.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/store/key_value_store.hpp"
#include "packages/joystick/virtual_joystick.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace game::coldtest {

class FixedReferee : public CharacterReferee {
public:
    bool fire = true;
    int deaths = 0;
    bool fireControlled() const override { return fire; }
    void characterDied() override { ++deaths; }
    void victoryAnimationEnded() override {}
};

class ColdWorld : public ::testing::Test {
protected:
    ColdWorld() {
        engine.setStore(store.get());
        engine::PhysicsWorld::of(engine);
        CharacterReferee::install(&referee);
    }
    // The referee is registered by pointer and is a member of this fixture, so it must be
    // uninstalled here, before the members are destroyed.
    ~ColdWorld() override { CharacterReferee::uninstall(&referee); }

    /// A box centred at (x, y); solid unless `trigger`.
    engine::GameObject& box(const char* name, const char* tag, engine::Vec2 centre, engine::Vec2 size,
                            bool trigger = false, engine::GameObject* parent = nullptr) {
        engine::GameObject& object = engine.createObject(name, parent);
        object.setTag(tag);
        object.transform().setPosition({centre.x, centre.y, 0.0f});
        auto& collider = object.addComponent<engine::BoxCollider2D>();
        collider.size = size;
        collider.isTrigger = trigger;
        return object;
    }
    /// Ground from `left` to `right` whose top is at `top`.
    engine::GameObject& floor(float left, float right, float top = 0.0f) {
        // The box is one unit thick and is placed by its centre: from -12 to -1.5 with top 0 it is
        // centred at (-6.75, -0.5) and 10.5 wide.
        return box("Floor", "Ground", {(left + right) * 0.5f, top - 0.5f}, {right - left, 1.0f});
    }

    /// A character standing with its feet at `feetY`.
    template <typename T>
    T& character(float x, float feetY = 0.0f) {
        // Any type other than FireController is built as the ice character, name and tag included.
        const bool fire = std::is_same_v<T, FireController>;
        engine::GameObject& object = engine.createObject(fire ? "Fire" : "Ice");
        object.setTag(fire ? "Player" : "PlayerIce");
        // The capsule is 1.1 high, so its centre goes 0.55 above the feet; the "Feet" child, 0.55
        // below the centre, then lies exactly at `feetY`.
        object.transform().setPosition({x, feetY + 0.55f, 0.0f});
        auto& body = object.addComponent<engine::Rigidbody2D>();
        body.fixedRotation = true;
        body.gravityScale = 2.5f;
        object.addComponent<engine::CapsuleCollider2D>().size = {0.7f, 1.1f};
        engine::GameObject& feet = engine.createObject("Feet", &object);
        feet.transform().setLocalPosition({0.0f, -0.55f, 0.0f});
        T& controller = object.addComponent<T>();
        controller.groundCheck = &feet;
        return controller;
    }

    void hold(float horizontal) { joystick().setScriptedAxis(packages::Axis::Horizontal, horizontal); }
    packages::VirtualJoystick& joystick() { return packages::VirtualJoystick::of(engine); }

    // Declared before the engine, which holds a plain pointer to it: members are destroyed in
    // reverse order, so the store outlives the engine.
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    engine::Engine engine;
    FixedReferee referee;
};

}  // namespace game::coldtest
