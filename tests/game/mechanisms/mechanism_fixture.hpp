#pragma once
// A small level for the contraption tests: an engine with physics and the game's component
// types, and builders for boxes, bodies and marker points.
#include "game/game_components.hpp"

#include "engine/core/engine.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/store/key_value_store.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace game::testing {

class MechanismWorld : public ::testing::Test {
protected:
    MechanismWorld() {
        engine.setStore(store.get());
        registerGameComponents(engine.registry());
        engine::PhysicsWorld::of(engine);
    }

    /// A box collider on a new object; with a body kind, on a body of that kind.
    engine::BoxCollider2D& box(const std::string& name, engine::Vec2 at, engine::Vec2 size, const std::string& tag = "Untagged",
                               std::optional<engine::RigidbodyType2D> body = std::nullopt, bool trigger = false) {
        engine::GameObject& object = engine.createObject(name);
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

    engine::GameObject& marker(const std::string& name, engine::Vec2 at, engine::GameObject* parent = nullptr) {
        engine::GameObject& object = engine.createObject(name, parent);
        object.transform().setPosition(at);
        return object;
    }

    static bool near(engine::Vec3 a, engine::Vec2 b, float tolerance = 1e-4f) {
        return (a.xy() - b).length() <= tolerance;
    }

    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::openInMemory();
    engine::Engine engine;
};

}  // namespace game::testing
