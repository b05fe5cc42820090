/*
 * Fills a scene with a small physics playground: a floor, two walls, a tilted ledge, a platform
 * that slides sideways and a dropper that adds falling boxes and balls over time. Both moving
 * parts work in fixedUpdate, and their patterns use no random numbers.
 */
#include "engine/physics/physics_demo.hpp"

#include "engine/core/engine.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/circle_collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"

#include <cmath>

namespace engine {
namespace {

// Slides its kinematic body left and right around where it started.
class DemoSlider final : public Component {
public:
    float amplitude = 3.0f;
    float period = 4.0f;

    void start() override {
        m_body = getComponent<Rigidbody2D>();
        m_origin = transform().position().xy();
    }
    void fixedUpdate() override {
        if (!m_body) return;
        double t = engine().time().fixedTime();
        // Computed from the total fixed time, not added up step by step, so the slider cannot
        // drift from its origin. With the defaults it is at +3 after 1 second, back at 0 after 2
        // and at -3 after 3.
        float x = amplitude * static_cast<float>(std::sin(2.0 * kPi * t / period));
        m_body->movePosition(m_origin + Vec2{x, 0.0f});
    }

private:
    Rigidbody2D* m_body = nullptr;
    Vec2 m_origin;
};

// Drops a box (or a ball) from above every `interval` seconds, `count` times.
class DemoDropper final : public Component {
public:
    int count = 14;
    float interval = 0.6f;

    void fixedUpdate() override {
        if (m_dropped >= count) return;
        m_clock += engine().time().fixedDeltaTime();
        if (m_clock < interval) return;
        m_clock = 0.0f;
        GameObject& item = engine().createObject("Drop " + std::to_string(m_dropped), nullptr);
        // As 7 and 11 share no factor, eleven drops in a row land on eleven different whole
        // positions from -5 to 5: -5, 2, -2, 5, 1 and so on.
        float x = -5.0f + static_cast<float>((m_dropped * 7) % 11);
        item.transform().setPosition({x, 9.0f, 0.0f});
        // Tilts each item between -20 and 19 degrees: -20, -3, 14, -9 for the first four.
        item.transform().setRotation(static_cast<float>(m_dropped * 17 % 40) - 20.0f);
        item.addComponent<Rigidbody2D>();
        // Every third item is a ball, so 14 drops give 4 balls and 10 boxes.
        if (m_dropped % 3 == 2) {
            item.addComponent<CircleCollider2D>().radius = 0.4f;
        } else {
            item.addComponent<BoxCollider2D>().size = {0.8f, 0.8f};
        }
        ++m_dropped;
    }

private:
    int m_dropped = 0;
    float m_clock = 0.0f;
};

// Adds a collider but no Rigidbody2D; a block that should move gets one from the caller, as the
// platform does.
GameObject& block(Scene& scene, const char* name, Vec2 position, Vec2 size, float rotation = 0.0f) {
    GameObject& object = scene.createObject(name);
    object.transform().setPosition({position.x, position.y, 0.0f});
    object.transform().setRotation(rotation);
    object.addComponent<BoxCollider2D>().size = size;
    return object;
}

}  // namespace

void buildPhysicsDemo(Scene& scene) {
    block(scene, "Ground", {0.0f, -1.0f}, {20.0f, 1.0f});
    block(scene, "Wall Left", {-10.5f, 3.0f}, {1.0f, 9.0f});
    block(scene, "Wall Right", {10.5f, 3.0f}, {1.0f, 9.0f});
    block(scene, "Ledge", {-5.0f, 3.0f}, {4.0f, 0.4f}, -12.0f);

    GameObject& platform = block(scene, "Platform", {3.5f, 4.0f}, {3.0f, 0.4f});
    platform.addComponent<Rigidbody2D>().bodyType = RigidbodyType2D::Kinematic;
    platform.addComponent<DemoSlider>();

    scene.createObject("Dropper").addComponent<DemoDropper>();
}

}  // namespace engine
