// Ray casts and overlaps against one small static world.
#include "physics_fixture.hpp"

#include "engine/physics/physics2d.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

using testing::PhysicsFixture;

//  y
//  4 |            Wall(5,2)      Pillar(8,2)
//  2 |  Ignored  o  [T]  |          ()
//  0 |=========== Floor ==========================
//       -3       0   2   5           8
class Queries : public ::testing::Test, protected PhysicsFixture {
protected:
    // Positions are centres, and the tests below rely on the edges: the floor's top is at y 0.5,
    // the wall spans x 4.5 to 5.5, the trigger 1.5 to 2.5 and the pillar 7.75 to 8.25. Creation
    // order matters too, since overlap results are expected in it.
    Queries() {
        ground("Floor", {0.0f, 0.0f}, {30.0f, 1.0f});
        ground("Wall", {5.0f, 2.0f}, {1.0f, 4.0f});
        ground("Trigger", {2.0f, 2.0f}, {1.0f, 1.0f}).isTrigger = true;
        ground("Ignored", {-3.0f, 2.0f}, {1.0f, 1.0f}).gameObject().setLayer(physics::kIgnoreRaycastLayer);
        GameObject& pillar = object("Pillar", {8.0f, 2.0f});
        pillar.addComponent<CapsuleCollider2D>().size = {0.5f, 2.0f};
        // Far enough out to show a loss of precision in very long rays. Its left face is at x
        // 2499.
        ground("Far", {2500.0f, 100.0f}, {2.0f, 2.0f});
    }

    // The dash stands for no collider, so that misses can be written in the same tables as hits.
    std::string name(const Collider2D* collider) const { return collider ? collider->gameObject().name() : "-"; }
    std::vector<std::string> names(const std::vector<Collider2D*>& colliders) const {
        std::vector<std::string> result;
        for (const Collider2D* collider : colliders) result.push_back(name(collider));
        return result;
    }
};

TEST_F(Queries, RaycastFindsTheNearestHitWithPointNormalDistanceAndFraction) {
    struct Case {
        const char* what;
        Vec2 origin;
        Vec2 direction;
        float distance;
        QueryFilter filter;
        const char* expected;
        float expectedDistance;
        Vec2 expectedNormal;
    };
    QueryFilter solidOnly;
    solidOnly.hitTriggers = false;
    QueryFilter everything;
    // The default filter leaves out the Ignore Raycast layer, so the mask has to be widened to
    // reach Ignored.
    everything.layerMask = LayerMask::everything();
    // Distances run from the origin to the facing edge: from x 0 the trigger is at 1.5 and the
    // wall at 4.5, from x 6 the pillar is at 7.75 - 6 = 1.75, and from x 10 Far is at 2499 - 10 =
    // 2489. The direction (7, 0) gives the same 4.5 as (1, 0), so distance is measured in world
    // units and not in multiples of the direction.
    const Case cases[] = {
        {"triggers stop rays by default", {0, 2}, {1, 0}, 10, {}, "Trigger", 1.5f, {-1, 0}},
        {"unless told not to", {0, 2}, {1, 0}, 10, solidOnly, "Wall", 4.5f, {-1, 0}},
        {"direction need not be unit", {0, 2}, {7, 0}, 10, solidOnly, "Wall", 4.5f, {-1, 0}},
        {"too short", {0, 2}, {1, 0}, 1.4f, {}, "-", 0, {}},
        {"down onto the floor", {0, 5}, {0, -1}, 10, {}, "Floor", 4.5f, {0, 1}},
        {"default layers skip Ignore Raycast", {0, 2}, {-1, 0}, 10, {}, "-", 0, {}},
        {"all layers include it", {0, 2}, {-1, 0}, 10, everything, "Ignored", 2.5f, {1, 0}},
        {"a capsule's round side", {6, 2}, {1, 0}, 10, {}, "Pillar", 1.75f, {-1, 0}},
        {"infinitely long, measured precisely", {10, 100}, {1, 0}, physics::kInfinity, {}, "Far", 2489.0f, {-1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit2D hit = world.raycast(c.origin, c.direction, c.distance, c.filter);
        EXPECT_EQ(name(hit.collider), c.expected);
        // A miss was already settled by the name, and the remaining columns of its row are only
        // fillers.
        if (!hit) continue;
        EXPECT_NEAR(hit.distance, c.expectedDistance, 1e-3f);
        Vec2 unit = c.direction.normalized();
        EXPECT_NEAR(hit.point.x, c.origin.x + unit.x * c.expectedDistance, 1e-3f);
        EXPECT_NEAR(hit.point.y, c.origin.y + unit.y * c.expectedDistance, 1e-3f);
        EXPECT_NEAR(hit.normal.x, c.expectedNormal.x, 1e-4f);
        EXPECT_NEAR(hit.normal.y, c.expectedNormal.y, 1e-4f);
        // Fraction is the hit distance over the ray's length, which has no useful expected value
        // for an infinite ray.
        if (std::isfinite(c.distance)) {
            EXPECT_NEAR(hit.fraction, c.expectedDistance / c.distance, 1e-5f);
        }
    }
}

TEST_F(Queries, RaycastAllListsEachColliderOnceNearestFirst) {
    std::vector<RaycastHit2D> hits = world.raycastAll({0.0f, 2.0f}, {1.0f, 0.0f}, 20.0f);
    std::vector<std::string> order;
    for (const RaycastHit2D& hit : hits) order.push_back(name(hit.collider));
    // The ray at y 2 passes above the floor, and Ignored lies behind its origin.
    EXPECT_THAT(order, ::testing::ElementsAre("Trigger", "Wall", "Pillar"));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_NEAR(hits[2].distance, 7.75f, 1e-4f);
    // The filled form reuses the caller's vector.
    std::vector<RaycastHit2D> reused(5);
    QueryFilter solidOnly;
    solidOnly.hitTriggers = false;
    // Five entries are already in the vector and must not be counted. Without the trigger, Wall
    // and Pillar remain, so the answer is 2.
    EXPECT_EQ(world.raycastAll({0.0f, 2.0f}, {1.0f, 0.0f}, 20.0f, solidOnly, reused), 2);
}

TEST_F(Queries, OverlapsFindWhatTheAreaOverlapsOrTouches) {
    struct Case {
        const char* what;
        std::function<std::vector<Collider2D*>(PhysicsWorld&)> query;
        std::vector<std::string> expected;
    };
    // Many rows sit close to a limit. A circle of radius 0.2 at y 0.7 just reaches the floor's top
    // at 0.5, and at 0.71 it does not. The unit box at x 3.85 ends at 4.35, short of the wall at
    // 4.5, but turned by 45 degrees its corner reaches 3.85 + 0.707 = 4.557. The circle at (8.24,
    // 2.99) is about 0.34 from the centre of the pillar's round end at (8, 2.75), more than 0.25 +
    // 0.01, although it lies within the pillar's bounds.
    const Case cases[] = {
        {"circle inside a trigger", [](PhysicsWorld& w) { return w.overlapCircleAll({2, 2}, 0.1f); }, {"Trigger"}},
        {"circle touching the floor top", [](PhysicsWorld& w) { return w.overlapCircleAll({0, 0.7f}, 0.2f); }, {"Floor"}},
        {"circle just above the floor", [](PhysicsWorld& w) { return w.overlapCircleAll({0, 0.71f}, 0.2f); }, {}},
        {"circle across two", [](PhysicsWorld& w) { return w.overlapCircleAll({5, 0.8f}, 0.4f); }, {"Floor", "Wall"}},
        {"zero radius is a point", [](PhysicsWorld& w) { return w.overlapCircleAll({5, 3}, 0.0f); }, {"Wall"}},
        {"box clear of the wall", [](PhysicsWorld& w) { return w.overlapBoxAll({3.85f, 2}, {1, 1}, 0.0f); }, {}},
        {"turned box reaches it", [](PhysicsWorld& w) { return w.overlapBoxAll({3.85f, 2}, {1, 1}, 45.0f); }, {"Wall"}},
        {"negative size", [](PhysicsWorld& w) { return w.overlapBoxAll({5, 2}, {-1, 1}, 0.0f); }, {}},
        {"box over the ignored layer", [](PhysicsWorld& w) { return w.overlapBoxAll({-3, 2}, {2, 2}, 0.0f); }, {}},
        {"circle over the capsule's end", [](PhysicsWorld& w) { return w.overlapCircleAll({8, 3.15f}, 0.2f); }, {"Pillar"}},
        {"circle by its round corner", [](PhysicsWorld& w) { return w.overlapCircleAll({8.24f, 2.99f}, 0.01f); }, {}},
        {"point", [](PhysicsWorld& w) {
             std::vector<Collider2D*> out;
             // This query fills a vector passed in and needs its filter spelled out, so it is
             // wrapped to fit the table.
             w.overlapPointAll({5, 2}, w.defaultFilter(), out);
             return out;
         }, {"Wall"}},
        {"non-finite centre", [](PhysicsWorld& w) { return w.overlapCircleAll({NAN, 0}, 1.0f); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Compares order as well as content, so Floor has to come before Wall.
        EXPECT_EQ(names(c.query(world)), c.expected);
    }
    EXPECT_EQ(name(world.overlapCircle({5, 0.8f}, 0.4f)), "Floor");  // the earliest created
    QueryFilter solidOnly;
    solidOnly.hitTriggers = false;
    EXPECT_EQ(world.overlapCircle({2, 2}, 0.1f, solidOnly), nullptr);
}

TEST_F(Queries, ScriptMovesAndNewCollidersAreSeenInTheSameFrame) {
    GameObject& wall = *engine.find("Wall");
    // No step follows, so the query itself has to take in the new position. With the wall gone
    // from the path, the pillar at 7.75 is the next solid hit.
    wall.transform().setPosition({50.0f, 2.0f, 0.0f});
    QueryFilter solidOnly;
    solidOnly.hitTriggers = false;
    EXPECT_EQ(name(world.raycast({0, 2}, {1, 0}, 10, solidOnly).collider), "Pillar");
    GameObject& crate = object("Crate", {3.0f, 2.0f});
    crate.addComponent<BoxCollider2D>();
    EXPECT_EQ(name(world.raycast({0, 2}, {1, 0}, 10, solidOnly).collider), "Crate");
    crate.getComponent<BoxCollider2D>()->setSize({3.0f, 1.0f});
    // Three units wide around x 3, the crate now begins at 1.5.
    EXPECT_NEAR(world.raycast({0, 2}, {1, 0}, 10, solidOnly).distance, 1.5f, 1e-4f);
    // With triggers included, Trigger and the widened crate both begin at x 1.5, and the expected
    // answer to that tie is Trigger, the one created earlier.
    EXPECT_EQ(name(Physics2D::raycast({0, 2}, {1, 0}, 10).collider), "Trigger");  // the static helpers
}

TEST_F(Queries, MirroredRaysBounceBetweenMirrors) {
    // Rays leave a mirror a hair off its surface, as the game's reflecting rays do.
    ground("Mirror A", {0.0f, 10.0f}, {0.2f, 4.0f}, -45.0f);
    Vec2 origin{-5.0f, 10.0f};
    RaycastHit2D hit = world.raycast(origin, {1.0f, 0.0f}, 20.0f);
    ASSERT_EQ(name(hit.collider), "Mirror A");
    Vec2 in = (hit.point - origin).normalized();
    // Mirror formula r = d - 2(d·n)n. The face turned by -45 degrees has a normal of about
    // (-0.707, 0.707), so d = (1, 0) gives d·n = -0.707 and r = (1, 0) + (-1, 1) = (0, 1),
    // straight up.
    Vec2 reflected = in - hit.normal * (2.0f * in.dot(hit.normal));
    EXPECT_NEAR(reflected.x, 0.0f, 1e-4f);
    EXPECT_NEAR(reflected.y, 1.0f, 1e-4f);
    // Starting 0.0001 off the surface, the reflected ray must not hit the mirror it has just left,
    // and nothing else lies above it.
    EXPECT_FALSE(world.raycast(hit.point + reflected * 0.0001f, reflected, 20.0f));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// What a kept ray answer depends on: still shapes through the stamp, moving ones by nearness.
TEST_F(Queries, TheStillStampChangesOnlyWithStillShapes) {
    Rigidbody2D& crate = box("Crate", {0.0f, 10.0f});
    // Takes the new crate into the simulation before the first stamp is read.
    steps();
    struct Case {
        const char* change;
        std::function<void()> apply;
        bool changes;
    };
    // The changes pile up and the order matters: the last row switches off the object New that the
    // row before it adds.
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"a dynamic body falls", [&] { steps(5); }, false},
        {"a dynamic body moved by script", [&] { crate.transform().setPosition({1.0f, 10.0f, 0.0f}); }, false},
        {"a static wall moved", [&] { engine.find("Wall")->transform().setPosition({6.0f, 2.0f, 0.0f}); }, true},
        {"a static wall turned", [&] { engine.find("Wall")->transform().setRotation(10.0f); }, true},
        {"a layer changed", [&] { engine.find("Wall")->setLayer(5); }, true},
        {"a collider resized", [&] { engine.find("Wall")->getComponent<BoxCollider2D>()->setSize({2.0f, 4.0f}); }, true},
        {"a collider added", [&] { ground("New", {12.0f, 2.0f}, {1.0f, 1.0f}); }, true},
        {"a collider switched off", [&] { engine.find("New")->setActive(false); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const std::uint64_t before = world.stillShapesStamp();
        c.apply();
        // Most rows make their change without a step, so reading the stamp must itself notice
        // pending changes to transforms, layers and sizes.
        EXPECT_EQ(world.stillShapesStamp() != before, c.changes);
    }
}

TEST_F(Queries, MovingShapesNearAPathAreFoundByTheirBounds) {
    box("Crate", {10.0f, 2.0f});                                   // dynamic, 9.5..10.5
    box("Lift", {14.0f, 6.0f}, {2.0f, 0.5f}, RigidbodyType2D::Kinematic);  // 13..15, 5.75..6.25
    steps();
    struct Case {
        const char* path;
        std::vector<Vec2> points;
        float margin;
        bool near;
    };
    // The crate's top starts at 2.5, so the path at y 3.5 passes about one unit above it and
    // counts only with the margin. The bent path is clear on its first leg and crosses the lift on
    // its second, at x 14. The path through floor and wall finds nothing because those never move.
    // A single point is a valid path, and an empty list is near nothing.
    const Case cases[] = {
        {"through the crate", {{8.0f, 2.0f}, {12.0f, 2.0f}}, 0.0f, true},
        {"over it", {{8.0f, 3.5f}, {12.0f, 3.5f}}, 0.0f, false},
        {"over it, within the margin", {{8.0f, 3.5f}, {12.0f, 3.5f}}, 1.0f, true},
        {"past the corner of the bounds", {{11.5f, 1.0f}, {13.0f, 4.0f}}, 0.0f, false},
        {"bent up into the lift", {{12.0f, 4.0f}, {14.0f, 4.0f}, {14.0f, 8.0f}}, 0.0f, true},
        {"along the still floor and wall only", {{0.0f, 0.0f}, {5.0f, 0.0f}, {5.0f, 3.0f}}, 0.0f, false},
        {"a point inside the crate", {{10.0f, 2.0f}}, 0.0f, true},
        {"no path", {}, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(world.movingShapeNear(c.points, c.margin), c.near);
    }
}

}  // namespace
}  // namespace engine
