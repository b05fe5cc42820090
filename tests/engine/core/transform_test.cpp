/*
 * Checks how positions, scale and the active flag pass from parent to child objects. The tests
 * change a parent or swap it, then read the child's world values, which must follow the parent's
 * moves yet stay put when the parent itself changes. Positions are compared with a small
 * tolerance, since rotation leaves rounding errors.
 */
#include "engine/core/engine.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

void expectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST(Transform, ChildFollowsParentThroughMoveRotateAndMirror) {
    Engine engine;
    GameObject& platform = engine.createObject("platform");
    GameObject& rider = engine.createObject("rider", &platform);
    rider.transform().setLocalPosition({2.0f, 1.0f});
    platform.transform().setPosition({10.0f, 0.0f});
    expectNear(rider.transform().position(), {12.0f, 1.0f});
    platform.transform().setLocalRotation(90.0f);
    // The offset (2, 1) turned by 90 degrees becomes (-1, 2); adding (10, 0) gives (9, 2).
    expectNear(rider.transform().position(), {9.0f, 2.0f});
    platform.transform().setLocalRotation(0.0f);
    platform.transform().setLocalScale({-1.0f, 1.0f, 1.0f});
    // Mirroring turns the offset into (-2, 1), so x is 10 - 2 = 8.
    expectNear(rider.transform().position(), {8.0f, 1.0f});
    EXPECT_LT(rider.transform().lossyScale().x, 0.0f);
}

TEST(Transform, ReparentKeepsWorldPlacementAndMirroredFacing) {
    Engine engine;
    GameObject& elevator = engine.createObject("elevator");
    elevator.transform().setPosition({5.0f, 3.0f});
    GameObject& hero = engine.createObject("hero");
    hero.transform().setPosition({6.0f, 4.0f});
    hero.transform().setLocalScale({-1.0f, 1.0f, 1.0f});  // facing left

    hero.transform().setParent(&elevator.transform());
    expectNear(hero.transform().position(), {6.0f, 4.0f});
    // The local position is recomputed to keep the world one: (6, 4) minus (5, 3) is (1, 1).
    expectNear(hero.transform().localPosition(), {1.0f, 1.0f});
    EXPECT_FLOAT_EQ(hero.transform().localScale().x, -1.0f);
    EXPECT_FLOAT_EQ(hero.transform().localScale().y, 1.0f);

    elevator.transform().translate({0.0f, 2.0f});
    expectNear(hero.transform().position(), {6.0f, 6.0f});
    EXPECT_TRUE(hero.transform().hasChanged());

    hero.transform().setParent(nullptr);
    expectNear(hero.transform().position(), {6.0f, 6.0f});
    EXPECT_FLOAT_EQ(hero.transform().localScale().x, -1.0f);
    // A transform refuses to become its own parent, which would form a loop.
    EXPECT_FALSE(elevator.transform().setParent(&elevator.transform()));
}

TEST(Transform, ActiveInHierarchyFollowsParents) {
    Engine engine;
    GameObject& root = engine.createObject("root");
    GameObject& child = engine.createObject("child", &root);
    root.setActive(false);
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    // The child's own flag stayed true, so leaving the inactive parent is enough to make it active
    // again.
    child.transform().setParent(nullptr);
    EXPECT_TRUE(child.activeInHierarchy());
}

}  // namespace
}  // namespace engine
