#pragma once
// Small physics worlds for tests: an engine stepped one physics step per frame, builders for
// bodies and colliders, and a component that logs every contact call it receives.
#include "engine/core/engine.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/capsule_collider2d.hpp"
#include "engine/physics/circle_collider2d.hpp"
#include "engine/physics/collision2d.hpp"
#include "engine/physics/edge_collider2d.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/platform_effector2d.hpp"
#include "engine/physics/polygon_collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::testing {

/// Logs contact calls as "trigger enter Ground", "collision stay Box", ... and keeps the last
/// collision record's points.
class ContactLog : public Component {
public:
    std::vector<std::string> lines;
    std::vector<ContactPoint2D> lastPoints;
    bool lastEnabled = true;
    Vec2 lastRelativeVelocity;
    const Rigidbody2D* lastOtherBody = nullptr;
    std::function<void(const Collision2D&)> onEnter;
    std::function<void(Collider2D&)> onTrigger;
    /// Also receives every line as "<own object>: <line>" (outlives a destroyed logger).
    std::vector<std::string>* shared = nullptr;

    void onTriggerEnter(Collider2D& other) override {
        note("trigger enter", other);
        if (onTrigger) onTrigger(other);
    }
    void onTriggerStay(Collider2D& other) override { note("trigger stay", other); }
    void onTriggerExit(Collider2D& other) override { note("trigger exit", other); }
    void onCollisionEnter(const Collision2D& collision) override {
        record("collision enter", collision);
        if (onEnter) onEnter(collision);
    }
    void onCollisionStay(const Collision2D& collision) override { record("collision stay", collision); }
    void onCollisionExit(const Collision2D& collision) override { record("collision exit", collision); }

    int count(std::string_view prefix) const {
        int n = 0;
        for (const auto& line : lines) n += line.starts_with(prefix) ? 1 : 0;
        return n;
    }
    void clear() { lines.clear(); }

private:
    void note(const char* what, Collider2D& other) {
        lines.push_back(std::string(what) + " " + other.gameObject().name());
        if (shared) shared->push_back(gameObject().name() + ": " + lines.back());
    }
    void record(const char* what, const Collision2D& collision) {
        note(what, *collision.collider());
        lastPoints.assign(collision.contacts().begin(), collision.contacts().end());
        lastEnabled = collision.enabled();
        lastRelativeVelocity = collision.relativeVelocity();
        lastOtherBody = collision.rigidbody();
    }
};

class PhysicsFixture {
public:
    PhysicsFixture() : world(PhysicsWorld::of(engine)) {}

    /// One frame holding exactly one physics step.
    void steps(int count = 1) {
        for (int i = 0; i < count; ++i) engine.step(Time::kFixedDeltaTime);
    }

    GameObject& object(const std::string& name, Vec2 position, GameObject* parent = nullptr) {
        GameObject& made = engine.createObject(name, parent);
        made.transform().setPosition({position.x, position.y, 0.0f});
        return made;
    }
    /// A static box (no body).
    BoxCollider2D& ground(const std::string& name, Vec2 position, Vec2 size, float rotation = 0.0f) {
        GameObject& made = object(name, position);
        made.transform().setRotation(rotation);
        auto& box = made.addComponent<BoxCollider2D>();
        box.size = size;
        return box;
    }
    Rigidbody2D& body(GameObject& owner, RigidbodyType2D type = RigidbodyType2D::Dynamic) {
        auto& rb = owner.addComponent<Rigidbody2D>();
        rb.setBodyType(type);
        return rb;
    }
    /// A dynamic (or other) body with a box collider.
    Rigidbody2D& box(const std::string& name, Vec2 position, Vec2 size = {1.0f, 1.0f},
                     RigidbodyType2D type = RigidbodyType2D::Dynamic) {
        GameObject& made = object(name, position);
        Rigidbody2D& rb = body(made, type);
        made.addComponent<BoxCollider2D>().size = size;
        return rb;
    }
    ContactLog& log(GameObject& owner) { return owner.addComponent<ContactLog>(); }

    Engine engine;
    PhysicsWorld& world;
};

}  // namespace engine::testing
