#pragma once
// A small level for the mechanism tests: an engine with physics, every component type and an
// in-memory store; builders for boxes, floors, marker points and the two characters; the
// joystick that walks them; a stand-in referee that counts deaths; and, on request, the
// game's own templates and animations from the source tree's asset folder.
#include "game/characters/character_controller.hpp"
#include "game/game_components.hpp"

#include "engine/anim/animation_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/engine_components.hpp"
#include "engine/io/resources.hpp"
#include "engine/io/scene_file.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/capsule_collider2d.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/store/key_value_store.hpp"
#include "packages/joystick/virtual_joystick.hpp"
#include "packages/package_components.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace game::testing {

class CountingReferee : public CharacterReferee {
public:
    bool fire = true;
    int deaths = 0;
    bool fireControlled() const override { return fire; }
    void characterDied() override { ++deaths; }
    void victoryAnimationEnded() override {}
};

class MechanismWorld : public ::testing::Test {
protected:
    MechanismWorld() {
        engine.setStore(store.get());
        engine::registerEngineComponents(engine.registry());
        packages::registerPackageComponents(engine.registry());
        registerGameComponents(engine.registry());
        engine::PhysicsWorld::of(engine);
    }
    ~MechanismWorld() override { CharacterReferee::uninstall(&referee); }

    /// The game's templates and animations: the asset folder as the engine's resources and an
    /// animation system that plays their clips and events. Call once, before `place`.
    void useShippedAssets() {
        engine.setResources(&resources);
        engine.addSystem<engine::AnimationSystem>(resources);
    }
    /// A copy of the template placed at `at`; null (with a test failure) when it cannot load.
    engine::GameObject* place(const std::string& name, engine::Vec2 at) {
        std::string error;
        const engine::GameObject* original = loader.prefab(name, error);
        EXPECT_NE(original, nullptr) << error;
        if (!original) return nullptr;
        return engine.instantiate(*original, {at.x, at.y, 0.0f}, 0.0f);
    }

    /// A box collider on a new object; with a body kind, on a body of that kind.
    engine::BoxCollider2D& box(const std::string& name, engine::Vec2 at, engine::Vec2 size, const std::string& tag = "Untagged",
                               std::optional<engine::RigidbodyType2D> body = std::nullopt, bool trigger = false,
                               engine::GameObject* parent = nullptr) {
        engine::GameObject& object = engine.createObject(name, parent);
        object.setTag(tag);
        object.transform().setPosition(at);
        if (body) {
            auto& rigidbody = object.addComponent<engine::Rigidbody2D>();
            rigidbody.bodyType = *body;
            rigidbody.fixedRotation = true;
        }
        auto& collider = object.addComponent<engine::BoxCollider2D>();
        collider.size = size;
        collider.isTrigger = trigger;
        return collider;
    }
    /// A box without a body centred at `centre`: solid unless `trigger`.
    engine::GameObject& block(const std::string& name, const std::string& tag, engine::Vec2 centre, engine::Vec2 size,
                              bool trigger = false, engine::GameObject* parent = nullptr) {
        return box(name, centre, size, tag, std::nullopt, trigger, parent).gameObject();
    }
    /// Ground from `left` to `right` whose top is at `top`.
    engine::GameObject& floor(float left, float right, float top = 0.0f) {
        return block("Floor", "Ground", {(left + right) * 0.5f, top - 0.5f}, {right - left, 1.0f});
    }
    engine::GameObject& marker(const std::string& name, engine::Vec2 at, engine::GameObject* parent = nullptr) {
        engine::GameObject& object = engine.createObject(name, parent);
        object.transform().setPosition(at);
        return object;
    }

    /// A character standing with its feet at `feetY`.
    template <typename T>
    T& character(float x, float feetY = 0.0f) {
        const bool fire = std::is_same_v<T, FireController>;
        engine::GameObject& object = engine.createObject(fire ? "Fire" : "Ice");
        object.setTag(fire ? "Player" : "PlayerIce");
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
    void pressJump() { joystick().setScriptedAxis(packages::Axis::Jump, 1.0f); }
    void releaseJump() { joystick().setScriptedAxis(packages::Axis::Jump, 0.0f); }
    packages::VirtualJoystick& joystick() { return packages::VirtualJoystick::of(engine); }

    static bool near(engine::Vec3 a, engine::Vec2 b, float tolerance = 1e-4f) {
        return (a.xy() - b).length() <= tolerance;
    }

    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    engine::Resources resources{*engine::Resources::locateRoot(std::nullopt, "/nonexistent")};
    engine::Engine engine;
    engine::SceneFileLoader loader{engine, resources};
    CountingReferee referee;
};

/// The world with the counting referee in charge from the start, for tests that build their
/// characters by hand.
class RefereedWorld : public MechanismWorld {
protected:
    RefereedWorld() { CharacterReferee::install(&referee); }
};

}  // namespace game::testing
