// Collider shapes: convex splitting, unusable settings, scale and mirroring, compound bodies,
// and the scene-file registration.
#include "physics_fixture.hpp"
#include "physics/polygon_partition.hpp"

#include "engine/core/log.hpp"
#include "engine/io/scene_file.hpp"
#include "engine/physics/register_physics.hpp"

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>

namespace engine {
namespace {

using testing::PhysicsFixture;

// A five-pointed star drawn in one stroke: its edges cross.
std::vector<Vec2> pentagram() {
    // Each step turns 144 degrees, two fifths of a circle, so the points fall at 90, 234, 18, 162
    // and 306 degrees. Five steps make 720 degrees: the outline winds twice round the centre and
    // returns to its start.
    std::vector<Vec2> points;
    for (int k = 0; k < 5; ++k) {
        float a = (90.0f + 144.0f * static_cast<float>(k)) * kDegToRad;
        points.push_back({std::cos(a), std::sin(a)});
    }
    return points;
}

// Runs each outline through partitionConvex and checks the pieces one by one, then their areas
// together. The corner rule and the area sum are both needed: small convex pieces alone could
// still miss a part of the outline.
TEST(PolygonPartition, PiecesAreConvexSmallAndCoverThePolygon) {
    struct Case {
        const char* what;
        std::vector<Vec2> outline;  // counter-clockwise
        // An upper bound, not the exact count: the check is "at most". The L has one inward corner
        // and needs two pieces; the comb has three teeth on a bar, which gives four.
        std::size_t maxPieces;
    };
    // Convex already, yet over the limit of 8 corners, so it must still be cut. One cut adds two
    // corners in total: 12 + 2 = 14, for example 7 and 7. The bound of 3 leaves room for a less
    // even split.
    std::vector<Vec2> twelveGon;
    for (int i = 0; i < 12; ++i) {
        float a = static_cast<float>(i) * 2.0f * kPi / 12.0f;
        twelveGon.push_back({std::cos(a), std::sin(a)});
    }
    const Case cases[] = {
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
        {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 2},
        {"comb", {{0, 0}, {5, 0}, {5, 2}, {4, 2}, {4, 1}, {3, 1}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 4},
        {"convex with twelve corners", twelveGon, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<Vec2>> pieces;
        // 8 is the most corners a Box2D polygon holds by default, so a larger piece could not
        // become one fixture.
        ASSERT_TRUE(detail::partitionConvex(c.outline, 8, pieces));
        EXPECT_LE(pieces.size(), c.maxPieces);
        // Summed in double so that adding the pieces brings in no float rounding of its own.
        double area = 0.0;
        for (const auto& piece : pieces) {
            EXPECT_LE(piece.size(), 8u);
            EXPECT_TRUE(detail::isConvex(piece));
            // A positive sign means counter-clockwise, the same winding as the outlines above. It
            // also keeps a reversed piece from lowering the sum and hiding an overlap.
            EXPECT_GT(detail::signedArea2(piece), 0.0);
            area += detail::signedArea2(piece);
        }
        // Both sides use the same measure, so any constant factor in it cancels out. A gap alone
        // makes the sum too small, an overlap alone too large.
        EXPECT_NEAR(area, detail::signedArea2(c.outline), 1e-5);
    }
    std::vector<std::vector<Vec2>> pieces;
    // The two refusals differ. The bow tie's signed area cancels out (-1 + 1 = 0), while the
    // pentagram's terms all have one sign, 5 x sin 144 = about 2.94. A test for zero area would
    // catch the first but not the second; that one needs a look at the crossing edges.
    EXPECT_FALSE(detail::partitionConvex(std::vector<Vec2>{{0, 0}, {1, 1}, {1, 0}, {0, 1}}, 8, pieces));  // bow tie
    EXPECT_FALSE(detail::partitionConvex(pentagram(), 8, pieces));
    // Both refused calls were given this vector, so no half-made pieces may be left in it for a
    // caller to use by mistake.
    EXPECT_TRUE(pieces.empty());
}

TEST(ColliderShapes, UnusableSettingsAreReportedAndLeaveNoShape) {
    struct Case {
        const char* what;
        // Hands back the base class so that one loop serves every kind of collider. The lambdas in
        // the table spell out their reference return type, since a deduced one would be a value
        // and not the component itself.
        std::function<Collider2D&(GameObject&)> add;
        const char* message;  // empty: no warning
        // True only for the crossing polygon: it is reported like the others but still gets a
        // shape, because its convex hull encloses an area.
        bool simulated;
    };
    // The settings are written after addComponent, so the component first exists with its
    // defaults. The non-number radius is a case of its own because NAN compares false with
    // everything: a guard written as "radius <= 0" would let it through.
    const Case cases[] = {
        {"box without width", [](GameObject& o) -> Collider2D& { auto& c = o.addComponent<BoxCollider2D>(); c.size = {0, 1}; return c; },
         "the size must be positive", false},
        {"circle with a non-number radius", [](GameObject& o) -> Collider2D& { auto& c = o.addComponent<CircleCollider2D>(); c.radius = NAN; return c; },
         "the radius must be positive", false},
        {"capsule with a negative size", [](GameObject& o) -> Collider2D& { auto& c = o.addComponent<CapsuleCollider2D>(); c.size = {-1, 2}; return c; },
         "the size must be positive", false},
        {"polygon on a line", [](GameObject& o) -> Collider2D& { auto& c = o.addComponent<PolygonCollider2D>(); c.points = {{0, 0}, {1, 1}, {2, 2}}; return c; },
         "enclose no area", false},
        {"polygon crossing itself", [](GameObject& o) -> Collider2D& { auto& c = o.addComponent<PolygonCollider2D>(); c.points = pentagram(); return c; },
         "convex hull is used", true},
        {"edge with one distinct point", [](GameObject& o) -> Collider2D& { auto& c = o.addComponent<EdgeCollider2D>(); c.points = {{0, 0}, {0, 0}}; return c; },
         "two distinct points", false},
        {"a scale of zero is quietly empty", [](GameObject& o) -> Collider2D& { o.transform().setLocalScale({0, 1, 1}); return o.addComponent<BoxCollider2D>(); },
         "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsFixture w;
        GameObject& owner = w.object("Thing", {0.0f, 0.0f});
        // Starts before the collider is added, so a warning counts whether it comes from adding
        // the component or from a step. The world is new for each case, so no earlier case adds to
        // the count.
        LogCapture capture;
        Collider2D& collider = c.add(owner);
        // Two steps rather than one: with a single step, a warning repeated on every step would
        // still be counted once.
        w.steps(2);
        EXPECT_EQ(collider.isSimulated(), c.simulated);
        if (*c.message) {
            EXPECT_TRUE(capture.contains(c.message, LogLevel::Warning));
            // The message has to name the owning object in quotes, or a reader of the log could
            // not tell which collider is meant.
            EXPECT_TRUE(capture.contains("'Thing'", LogLevel::Warning));
            EXPECT_EQ(capture.count(LogLevel::Warning), 1u);  // once, not on every step
        } else {
            EXPECT_EQ(capture.count(LogLevel::Warning), 0u);
        }
    }
}

TEST(ColliderShapes, FieldsWrittenAfterBuildingReshapeAtTheNextStep) {
    // Each kind of collider is built, then a plain field is written (no setter): the next
    // step must rebuild it from the new value.
    struct Case {
        const char* what;
        std::function<Collider2D&(GameObject&)> add;
        // Receives the base class and casts down without a check, so the add and write entries of
        // one case must name the same collider type.
        std::function<void(Collider2D&)> write;
        // World bounds after the write: x and y are the lower left corner, then width and height.
        // The object stands at the origin unscaled, so a 3 x 1 box gives -1.5, -0.5, 3, 1, and a
        // unit box with offset 2 starts at 2 - 0.5 = 1.5.
        Rect expected;
    };
    const Case cases[] = {
        {"box size", [](GameObject& o) -> Collider2D& { return o.addComponent<BoxCollider2D>(); },
         [](Collider2D& c) { static_cast<BoxCollider2D&>(c).size = {3.0f, 1.0f}; }, {-1.5f, -0.5f, 3.0f, 1.0f}},
        {"circle radius", [](GameObject& o) -> Collider2D& { return o.addComponent<CircleCollider2D>(); },
         [](Collider2D& c) { static_cast<CircleCollider2D&>(c).radius = 2.0f; }, {-2.0f, -2.0f, 4.0f, 4.0f}},
        {"capsule size and direction", [](GameObject& o) -> Collider2D& { return o.addComponent<CapsuleCollider2D>(); },
         [](Collider2D& c) {
             auto& capsule = static_cast<CapsuleCollider2D&>(c);
             capsule.size = {2.0f, 0.5f};
             capsule.direction = CapsuleDirection2D::Horizontal;
         },
         {-1.0f, -0.25f, 2.0f, 0.5f}},
        {"polygon points", [](GameObject& o) -> Collider2D& { return o.addComponent<PolygonCollider2D>(); },
         [](Collider2D& c) { static_cast<PolygonCollider2D&>(c).points = {{0, 0}, {4, 0}, {0, 1}}; },
         {0.0f, 0.0f, 4.0f, 1.0f}},
        {"edge points", [](GameObject& o) -> Collider2D& { return o.addComponent<EdgeCollider2D>(); },
         [](Collider2D& c) { static_cast<EdgeCollider2D&>(c).points = {{0, 0}, {5, 0}}; }, {0.0f, 0.0f, 5.0f, 0.0f}},
        {"offset", [](GameObject& o) -> Collider2D& { return o.addComponent<BoxCollider2D>(); },
         [](Collider2D& c) { c.offset = {2.0f, 0.0f}; }, {1.5f, -0.5f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsFixture w;
        Collider2D& collider = c.add(w.object("Thing", {0.0f, 0.0f}));
        w.steps(1);
        // Kept by value from before the write, so that it can be compared with the new bounds
        // further down.
        const Rect before = collider.bounds();
        c.write(collider);
        w.steps(1);
        const Rect after = collider.bounds();
        // Guards the table itself: a case whose new value equals the default would pass without
        // any reshaping. Either difference is enough, since the offset case moves x but keeps its
        // width.
        EXPECT_FALSE(std::fabs(after.width - before.width) < 1e-4f && std::fabs(after.x - before.x) < 1e-4f);
        EXPECT_NEAR(after.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(after.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(after.width, c.expected.width, 1e-4f);
        EXPECT_NEAR(after.height, c.expected.height, 1e-4f);
    }
}

// Protected inheritance lets the tests call object(), body(), steps() and world without a prefix.
// GoogleTest makes a new instance for each TEST_F, so every test starts with its own empty world.
class ScaledShapes : public ::testing::Test, protected PhysicsFixture {};

TEST_F(ScaledShapes, CollidersFollowTheLossyScaleAndNegativeScaleMirrors) {
    GameObject& parent = object("Parent", {0.0f, 0.0f});
    parent.transform().setLocalScale({2.0f, 1.0f, 1.0f});
    GameObject& crate = object("Crate", {1.0f, 0.0f}, &parent);
    // Written again in the parent's space, so the numbers below do not depend on how object()
    // reads the position it is given. The parent's x scale of 2 then puts the crate at world x =
    // 2.
    crate.transform().setLocalPosition({1.0f, 0.0f, 0.0f});
    auto& box = crate.addComponent<BoxCollider2D>();
    box.size = {1.0f, 3.0f};
    box.offset = {0.5f, 0.0f};
    // No step has run since the fields were written: the bounds are expected to follow fields and
    // transforms at once. The same holds for the later reads in this test.
    Rect bounds = box.bounds();
    EXPECT_NEAR(bounds.x, 2.0f, 1e-5f);  // (1 + 0.5 - 0.5) x 2
    EXPECT_NEAR(bounds.width, 2.0f, 1e-5f);
    EXPECT_NEAR(bounds.height, 3.0f, 1e-5f);

    // Unmirrored, the triangle spans x 10 to 12 with its upright side at 10. Mirrored it spans 8
    // to 10 and its corners run clockwise, since negating one axis reverses the winding.
    GameObject& wedge = object("Wedge", {10.0f, 0.0f});
    auto& triangle = wedge.addComponent<PolygonCollider2D>();
    triangle.points = {{0, 0}, {2, 0}, {0, 1}};
    EXPECT_NEAR(triangle.bounds().x, 10.0f, 1e-5f);
    wedge.transform().setLocalScale({-1.0f, 1.0f, 1.0f});  // faces left now
    Rect mirrored = triangle.bounds();
    EXPECT_NEAR(mirrored.x, 8.0f, 1e-5f);
    EXPECT_NEAR(mirrored.width, 2.0f, 1e-5f);
    // Starts at x = 5, past the crate's box, which spans 2 to 4. The mirrored slope runs from (8,
    // 0) to (10, 1), so at height 0.75 it lies at 8 + 2 x 0.75 = 9.5. An unmirrored triangle would
    // be met at its upright side, x = 10.
    RaycastHit2D hit = world.raycast({5.0f, 0.75f}, {1.0f, 0.0f}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.x, 9.5f, 1e-4f);  // the sloped side, mirrored

    // A circle has one radius and cannot become an ellipse under an uneven scale. With scales -1
    // and 3 the radius is 0.5 x 3 = 1.5, so the width is 3; the sign plays no part.
    auto& ball = wedge.addComponent<CircleCollider2D>();
    ball.radius = 0.5f;
    wedge.transform().setLocalScale({-1.0f, 3.0f, 1.0f});
    EXPECT_NEAR(ball.bounds().width, 3.0f, 1e-5f);  // the larger scale factor
    // A scale of zero leaves no area to build from. The state must not stick: the next scale has
    // to bring the shape back at its normal size without the component being touched.
    wedge.transform().setLocalScale({0.0f, 0.0f, 1.0f});
    EXPECT_FALSE(ball.isSimulated());
    wedge.transform().setLocalScale({1.0f, 1.0f, 1.0f});
    EXPECT_NEAR(ball.bounds().width, 1.0f, 1e-5f);
    EXPECT_TRUE(ball.isSimulated());
}

// A character turns around by a negative x scale. Shapes that are their own mirror image keep
// their fixtures; anything else is made anew. Either way the shape ends where it belongs.
TEST(MirroredShapes, SymmetricShapesKeepTheirFixturesAndEveryShapeEndsMirrored) {
    struct Case {
        const char* what;
        std::function<Collider2D&(GameObject&)> add;
        Vec3 scale;
        // In the table, fixtures survive only if the scale keeps its magnitude and the shape,
        // offset included, maps onto itself. A box at (1, 0) survives the flip in y, but turning
        // it around in x moves it to (-1, 0), so it is remade.
        bool keepsFixtures;
        Vec2 inside;   // in the shape after the change
        Vec2 outside;  // not in it
    };
    auto box = [](Vec2 offset) {
        // The offset is captured by copy because the returned lambda is called long after this
        // outer call has ended.
        return [offset](GameObject& o) -> Collider2D& {
            auto& c = o.addComponent<BoxCollider2D>();
            c.size = {1.0f, 1.0f};
            c.offset = offset;
            return c;
        };
    };
    auto capsule = [](GameObject& o) -> Collider2D& {
        auto& c = o.addComponent<CapsuleCollider2D>();
        // Half the width is 0.3, and at y = 0 the side of the capsule is straight. The probe
        // points at 0.25 and 0.35 lie just on either side of it.
        c.size = {0.6f, 1.0f};
        return c;
    };
    auto circle = [](GameObject& o) -> Collider2D& {
        auto& c = o.addComponent<CircleCollider2D>();
        c.radius = 0.5f;
        return c;
    };
    // Where the shape changes, the probes tell old from new. The box turned around must hold
    // (-1.4, 0) and no longer its former centre (1, 0); the stretched box reaches x = 1, so 0.9 is
    // inside, though the old half width was 0.5.
    const Case cases[] = {
        {"centred capsule turned around", capsule, {-1, 1, 1}, true, {0.25f, 0.0f}, {0.35f, 0.0f}},
        {"box raised on its axis, turned around", box({0.0f, 0.5f}), {-1, 1, 1}, true, {0.4f, 0.9f}, {0.4f, -0.2f}},
        {"circle turned half round by two mirrors", circle, {-1, -1, 1}, true, {0.45f, 0.0f}, {0.55f, 0.0f}},
        {"box off to the side, flipped upside down", box({1.0f, 0.0f}), {1, -1, 1}, true, {1.4f, 0.0f}, {-1.0f, 0.0f}},
        {"box off to the side, turned around", box({1.0f, 0.0f}), {-1, 1, 1}, false, {-1.4f, 0.0f}, {1.0f, 0.0f}},
        {"box stretched", box({0.0f, 0.0f}), {2, 1, 1}, false, {0.9f, 0.0f}, {1.1f, 0.0f}},
        {"box stretched and turned around", box({0.0f, 0.0f}), {-2, 1, 1}, false, {-0.9f, 0.0f}, {-1.1f, 0.0f}},
        {"polygon turned around", [](GameObject& o) -> Collider2D& {
             auto& c = o.addComponent<PolygonCollider2D>();
             c.points = {{-1, 0}, {1, 0}, {0, 1}};  // symmetric, but not taken as such
             return c;
         }, {-1, 1, 1}, false, {0.0f, 0.5f}, {0.0f, 1.1f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsFixture w;
        GameObject& owner = w.object("Hero", {0.0f, 0.0f});
        // Kinematic, so gravity does not move the object during the steps and the probe points
        // near the origin stay valid.
        w.body(owner, RigidbodyType2D::Kinematic);
        Collider2D& collider = c.add(owner);
        w.steps(1);
        // Fixtures made anew may reuse the old memory: mark the ones built now instead.
        auto fixturesOf = [&] {
            // Collected afresh at every call: a rebuild destroys fixtures, so pointers kept from
            // before the scale change could dangle.
            std::vector<b2Fixture*> found;
            for (b2Body* b = w.world.nativeWorld().GetBodyList(); b; b = b->GetNext()) {
                for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                    // The fixture's user data holds the address of its collider, which picks out
                    // this collider's fixtures among all bodies of the world.
                    if (f->GetUserData().pointer == reinterpret_cast<std::uintptr_t>(&collider)) found.push_back(f);
                }
            }
            return found;
        };
        // Just a value unlike Box2D's default threshold of 1, so a remade fixture does not carry
        // it. It is stored and read back without arithmetic, which makes the exact comparison
        // below valid.
        constexpr float kMark = 123.0f;
        // Without this the marking loop could run over nothing, and the test would pass without
        // having checked a single fixture. The same check is repeated after the scale change.
        ASSERT_FALSE(fixturesOf().empty());
        for (b2Fixture* fixture : fixturesOf()) fixture->SetRestitutionThreshold(kMark);
        LogCapture capture;
        owner.transform().setLocalScale(c.scale);
        w.steps(1);
        ASSERT_FALSE(fixturesOf().empty());
        for (b2Fixture* fixture : fixturesOf()) EXPECT_EQ(fixture->GetRestitutionThreshold() == kMark, c.keepsFixtures);
        EXPECT_TRUE(collider.overlapPoint(c.inside));
        EXPECT_FALSE(collider.overlapPoint(c.outside));
        EXPECT_EQ(capture.count(LogLevel::Warning), 0u);
    }
}

TEST_F(ScaledShapes, ChildCollidersMakeOneCompoundBodyWithTheConfiguredMass) {
    ground("Ground", {0.0f, 0.0f}, {20.0f, 1.0f});
    GameObject& cart = object("Cart", {0.0f, 3.0f});
    // The local name hides the inherited body() function, hence the explicit this-> in its own
    // initializer.
    Rigidbody2D& body = this->body(cart);
    body.mass = 2.5f;
    cart.addComponent<BoxCollider2D>().size = {2.0f, 0.5f};
    GameObject& wheel = object("Wheel", {0.0f, 0.0f}, &cart);
    // The wheel's lowest point is 0.5 + 0.25 = 0.75 below the cart's origin, while the box reaches
    // down only 0.25. So the wheels carry the cart, which comes to rest at 0.5 + 0.75 = 1.25.
    wheel.transform().setLocalPosition({0.8f, -0.5f, 0.0f});
    auto& wheelShape = wheel.addComponent<CircleCollider2D>();
    wheelShape.radius = 0.25f;
    GameObject& rear = object("Rear", {0.0f, 0.0f}, &cart);
    rear.transform().setLocalPosition({-0.8f, -0.5f, 0.0f});
    rear.addComponent<CircleCollider2D>().radius = 0.25f;
    // Long enough to fall from y = 3 and settle before the resting height is measured.
    steps(60);
    EXPECT_EQ(wheelShape.attachedRigidbody(), &body);
    EXPECT_EQ(body.attachedColliders().size(), 3u);
    // Box2D on its own derives mass from density and area; the configured value must survive the
    // three shapes being joined.
    EXPECT_EQ(body.mass, 2.5f);
    // Resting on its wheels: wheel bottoms on the ground top (0.5).
    EXPECT_NEAR(body.position().y, 0.5f + 0.25f + 0.5f, 0.02f);
    EXPECT_NEAR(wheelShape.bounds().y, 0.5f, 0.02f);
    EXPECT_NEAR(wheel.transform().position().x, cart.transform().position().x + 0.8f, 1e-3f);
    // Impulse over the configured mass, whatever the shapes' area.
    body.gravityScale = 0.0f;
    // Clears what is left from the landing, so that the velocity read next comes from the impulse
    // alone: 5 / 2.5 = 2. No step runs in between, so friction has no part in it.
    body.setVelocity({});
    body.addForce({5.0f, 0.0f}, ForceMode2D::Impulse);
    EXPECT_NEAR(body.velocity().x, 2.0f, 1e-5f);

    // Detached, the wheel becomes static ground of its own.
    wheel.transform().setParent(nullptr, true);
    steps(1);
    EXPECT_EQ(wheelShape.attachedRigidbody(), nullptr);
    // The box and the rear wheel stay with the cart.
    EXPECT_EQ(body.attachedColliders().size(), 2u);
}

TEST_F(ScaledShapes, ConcavePolygonsAndEdgesHaveTheirExactOutline) {
    GameObject& ell = object("Ell", {0.0f, 0.0f});
    ell.addComponent<PolygonCollider2D>().points = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    // This ray ends at y = 1.5, half a unit above the floor of the notch.
    EXPECT_FALSE(world.raycast({1.5f, 5.0f}, {0.0f, -1.0f}, 3.5f));  // into the notch
    // Tells the true outline from its convex hull. The hull would close the notch along the line
    // from (2, 1) to (1, 2) and stop the ray at distance 3.5; the real top at x = 1.5 is y = 1,
    // distance 4.
    EXPECT_NEAR(world.raycast({1.5f, 5.0f}, {0.0f, -1.0f}, 10.0f).distance, 4.0f, 1e-4f);
    EXPECT_NEAR(world.raycast({0.5f, 5.0f}, {0.0f, -1.0f}, 10.0f).distance, 3.0f, 1e-4f);

    GameObject& line = object("Line", {10.0f, 0.0f});
    // The rays below go through x = 10, the point shared by the flat and the sloping segment. The
    // expected normals are those of the flat one; the slope's would have a y of about 0.986 and
    // fail. An edge has no inside, so it is hit from both sides.
    line.addComponent<EdgeCollider2D>().points = {{-3, 0}, {0, 0}, {3, 0.5f}};
    RaycastHit2D below = world.raycast({10.0f, -2.0f}, {0.0f, 1.0f}, 5.0f);
    RaycastHit2D above = world.raycast({10.0f, 2.0f}, {0.0f, -1.0f}, 5.0f);
    ASSERT_TRUE(below);
    ASSERT_TRUE(above);
    EXPECT_NEAR(below.normal.y, -1.0f, 1e-4f);
    EXPECT_NEAR(above.normal.y, 1.0f, 1e-4f);
    // Placed over the flat segment, which spans x 7 to 10, so the ball does not roll away while it
    // settles.
    GameObject& ball = object("Ball", {8.0f, 1.0f});
    body(ball);
    ball.addComponent<CircleCollider2D>().radius = 0.25f;
    steps(50);
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.02f);  // rests on the edge from above
}

TEST(PhysicsRegistration, SceneFilesSetTheFieldsByName) {
    Engine engine;
    registerPhysicsComponents(engine.registry());
    // The scene text names no asset files, so the resource root need not exist.
    Resources resources("/nonexistent");
    SceneFileLoader loader(engine, resources);
    Scene scene(engine, "Lift", 0, Scene::Kind::Regular);  // not live: fields only
    std::string error;
    // Enum values are written by name, vectors as arrays, and a whole number serves for a float
    // field. All the numbers have an exact float form, which is why they are compared with
    // EXPECT_EQ.
    const char* text = R"({ "objects": [
        { "id": 1, "name": "Lift", "components": [
            { "type": "Rigidbody2D", "fields": { "bodyType": "Kinematic", "mass": 3, "fixedRotation": true,
                                                   "sleepMode": "NeverSleep" } },
            { "type": "BoxCollider2D", "fields": { "size": [2, 0.5], "isTrigger": true, "offset": [0, 1] } },
            { "type": "CapsuleCollider2D", "fields": { "size": [1, 2], "direction": "Horizontal" } },
            { "type": "EdgeCollider2D", "fields": { "points": [[0, 0], [1, 0], [2, 1]] } },
            { "type": "PlatformEffector2D", "fields": { "surfaceArc": 120 } } ] } ] })";
    // An ASSERT, because everything after it reads the built scene; the loader's own message is
    // printed on failure.
    ASSERT_TRUE(loader.buildScene("lift.scene.json", text, scene, error)) << error;
    GameObject* lift = scene.find("Lift");
    ASSERT_NE(lift, nullptr);
    auto* body = lift->getComponent<Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->bodyType, RigidbodyType2D::Kinematic);
    EXPECT_EQ(body->mass, 3.0f);
    EXPECT_TRUE(body->fixedRotation);
    EXPECT_EQ(body->sleepMode, RigidbodySleepMode2D::NeverSleep);
    auto* box = lift->getComponent<BoxCollider2D>();
    EXPECT_EQ(box->size, (Vec2{2.0f, 0.5f}));
    EXPECT_TRUE(box->isTrigger);
    EXPECT_EQ(box->offset, (Vec2{0.0f, 1.0f}));
    EXPECT_EQ(lift->getComponent<CapsuleCollider2D>()->direction, CapsuleDirection2D::Horizontal);
    EXPECT_EQ(lift->getComponent<EdgeCollider2D>()->points.size(), 3u);
    EXPECT_EQ(lift->getComponent<PlatformEffector2D>()->surfaceArc, 120.0f);

    // An unknown enum name has to fail the whole build and be quoted in the error. Falling back to
    // a default would hide a spelling mistake in a scene file.
    const char* bad = R"({ "objects": [ { "id": 1, "name": "X", "components": [
        { "type": "Rigidbody2D", "fields": { "bodyType": "Floating" } } ] } ] })";
    // A scene of its own, so that nothing the refused load leaves behind mixes with the objects
    // checked above.
    Scene other(engine, "Bad", 1, Scene::Kind::Regular);
    EXPECT_FALSE(loader.buildScene("bad.scene.json", bad, other, error));
    EXPECT_NE(error.find("unknown value 'Floating'"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
