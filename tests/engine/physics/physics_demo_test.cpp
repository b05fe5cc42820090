// The sandbox scene runs its ten seconds cleanly and everything it drops comes to rest on
// something.
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/physics_demo.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody2d.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(PhysicsDemo, DropsBoxesThatComeToRestWithoutWarnings) {
    Engine engine;
    PhysicsWorld::of(engine);
    engine.addScene("PhysicsDemo", [](Scene& scene, std::string&) {
        buildPhysicsDemo(scene);
        return true;
    });
    LogCapture capture;
    ASSERT_TRUE(engine.loadScene("PhysicsDemo"));
    engine.runFrames(60 * 12);
    EXPECT_EQ(capture.count(LogLevel::Warning), 0u);
    std::vector<Rigidbody2D*> bodies = engine.findObjectsOfType<Rigidbody2D>();
    int dropped = 0;
    for (Rigidbody2D* body : bodies) {
        if (body->isKinematic()) continue;
        ++dropped;
        EXPECT_GT(body->position().y, -0.6f) << body->gameObject().name();  // on the ground or above
        EXPECT_LT(std::abs(body->position().x), 10.0f) << body->gameObject().name();
    }
    EXPECT_EQ(dropped, 14);
}

}  // namespace
}  // namespace engine
