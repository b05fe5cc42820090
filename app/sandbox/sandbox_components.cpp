/*
 * Drives the sandbox demos and assembles the dressed physics scene. Wanderer and Blinker are
 * offered to the registry with their editable fields, and both log what they did, so a run can be
 * followed from its output. buildDressedPhysicsDemo puts a camera, bounds and sky around the
 * engine's physics demo and adds PhysicsDemoDresser, which then looks for undressed colliders on
 * each update and steers the main camera follower.
 */
#include "sandbox/sandbox_components.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/circle_collider2d.hpp"
#include "engine/physics/physics_demo.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "packages/camera2d/camera_follower.hpp"
#include "packages/joystick/virtual_joystick.hpp"

namespace app::sandbox {

void Wanderer::update() {
    engine::Random& random = engine::globalRandom();
    // The joystick nudges the walk, so recorded input shows up in the log when replayed.
    float push = packages::VirtualJoystick::of(engine()).getAxisRaw("Horizontal") * stepSize;
    // Braces evaluate left to right, so x is drawn before y; swapping the draws changes a seeded
    // walk. With stepSize 0.1 and an axis of 1, x falls in 0 to 0.2 instead of -0.1 to 0.1.
    engine::Vec3 step{random.range(-stepSize, stepSize) + push, random.range(-stepSize, stepSize)};
    transform().translate(step);
    std::int64_t frame = engine().time().frameCount();
    // Zero or a negative value turns reports off; testing it first also keeps the remainder from
    // dividing by zero.
    if (reportEvery > 0 && frame % reportEvery == 0) {
        engine::Vec3 at = transform().position();
        engine::log::info("Sandbox: frame {} {} at ({:.3f}, {:.3f})", frame, gameObject().name(), at.x, at.y);
    }
}

void Blinker::start() {
    startRoutine(blink());
    // The name has to match the operation registered for Blinker in registerSandboxComponents.
    invokeRepeating("Report", 1.0f, 1.0f);
}

engine::Routine Blinker::blink() {
    for (;;) {
        // The interval is read again on each pass, so a change applies from the next wait.
        co_await engine::waitSeconds(interval);
        if (!light) co_return;  // the light was destroyed: nothing left to blink
        light->setActive(!light->activeSelf());
        // Counts switches, not full cycles: off and on again adds 2.
        ++m_blinks;
    }
}

void Blinker::report() {
    engine::log::info("Sandbox: {} blinked {} times, light {}", gameObject().name(), m_blinks,
                      light && light->activeSelf() ? "on" : "off");
}

void PhysicsDemoDresser::update() {
    engine::GameObject* newest = nullptr;
    for (engine::Collider2D* collider : engine().findObjectsOfType<engine::Collider2D>()) {
        engine::GameObject& object = collider->gameObject();
        // The sprite doubles as the mark of a dressed object, so newest can name only a body first
        // dressed in this update.
        if (object.getComponent<engine::SpriteRenderer>()) continue;
        auto& sprite = object.addComponent<engine::SpriteRenderer>();
        bool moving = object.getComponent<engine::Rigidbody2D>() != nullptr;
        if (auto* circle = dynamic_cast<engine::CircleCollider2D*>(collider)) {
            sprite.setSprite("orb");
            sprite.setColor({1.0f, 0.7f, 0.4f, 1.0f});
            sprite.size = {circle->radius * 2.6f, circle->radius * 2.6f};  // the glow reaches past the ball
        } else if (auto* box = dynamic_cast<engine::BoxCollider2D*>(collider)) {
            bool crate = moving && object.getComponent<engine::Rigidbody2D>()->bodyType == engine::RigidbodyType2D::Dynamic;
            // A static 1 x 1 box becomes stone_tile, a static 4 x 0.5 one platform.
            sprite.setSprite(crate ? "crate" : (box->size.y > 0.9f && box->size.x > 0.9f ? "stone_tile" : "platform"));
            sprite.size = box->size;
        }
        if (moving && object.name().rfind("Drop", 0) == 0) newest = &object;
    }
    // Without a new drop the follower keeps its present target.
    if (!newest) return;
    if (auto* follower = packages::CameraFollower::main()) {
        follower->targets.clear();
        follower->targets.push_back({newest, 0.3f, 0.3f});
    }
}

void buildDressedPhysicsDemo(engine::Scene& scene) {
    engine::buildPhysicsDemo(scene);
    engine::GameObject& view = scene.createObject("Main Camera");
    view.setTag("MainCamera");
    view.transform().setPosition({0.0f, 3.5f, -10.0f});
    auto& camera = view.addComponent<engine::Camera>();
    camera.orthographicSize = 6.5f;
    camera.backgroundColor = {0.55f, 0.75f, 0.92f, 1.0f};
    auto& follower = view.addComponent<packages::CameraFollower>();
    follower.horizontalFollowSmoothness = 0.6f;
    follower.verticalFollowSmoothness = 0.6f;
    follower.offset = {0.0f, 2.0f};
    auto& bounds = view.addComponent<packages::NumericBoundaries>();
    bounds.leftBoundary = -11.0f;
    bounds.rightBoundary = 11.0f;
    bounds.bottomBoundary = -1.5f;
    bounds.topBoundary = 12.0f;
    engine::GameObject& sky = scene.createObject("Sky", &view);
    // As a child of the camera the sky moves with it; local z 10 offsets the camera's -10.
    sky.transform().setLocalPosition({0.0f, 0.0f, 10.0f});
    auto& skySprite = sky.addComponent<engine::SpriteRenderer>();
    skySprite.setSprite("sky");
    // The height is twice the orthographicSize of 6.5, and 23.2 just exceeds 13 x 16 / 9, about
    // 23.1.
    skySprite.size = {23.2f, 13.0f};
    skySprite.sortingLayer = "Background";
    scene.createObject("Dresser").addComponent<PhysicsDemoDresser>();
}

void registerSandboxComponents(engine::ComponentRegistry& registry) {
    registry.add<Wanderer>("Wanderer").field("stepSize", &Wanderer::stepSize).field("reportEvery", &Wanderer::reportEvery);
    registry.add<Blinker>("Blinker")
        .field("interval", &Blinker::interval)
        .field("light", &Blinker::light)
        .operation("Report", &Blinker::report);
}

}  // namespace app::sandbox
