// Facts of small physics worlds that character controllers, doors, plates, elevators and rays
// build on. Each case builds its world, runs physics steps and checks what it reports.
#include "physics_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

using testing::ContactLog;
using testing::PhysicsFixture;

// One table row. The function returns void because GoogleTest's ASSERT macros need that; a failed
// ASSERT leaves only the function, which still ends the case since Hold does nothing after it.
struct WorldCase {
    // Also becomes part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    std::function<void(PhysicsFixture&)> run;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WorldCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const WorldCase& value, std::ostream* out) { *out << value.name; }

class WorldFacts : public ::testing::TestWithParam<WorldCase> {};

TEST_P(WorldFacts, Hold) {
    // Built anew for each row, so that no case sees bodies or settings left by another.
    PhysicsFixture world;
    GetParam().run(world);
}

// One step lasts 0.02 s: in the force cases below, 400 x 0.02 / 4 = 2. So 50 steps are one second.
// Objects from ground() have no body of their own, while those from box() come with a Rigidbody2D,
// dynamic unless told otherwise. Step counts and distances are tuned to one another; changing a
// size, speed or start position usually means working out the counts again.
const WorldCase kCases[] = {
    {"BoxOnFlatGroundTouchesAtTwoPointsOfOneHeightBelowIt",
     [](PhysicsFixture& w) {
         // Its top is at 0.5, so the unit box falls 0.2 and rests with its centre at y = 1.
         w.ground("Ground", {0.0f, 0.0f}, {10.0f, 1.0f});
         Rigidbody2D& box = w.box("Box", {0.0f, 1.2f});
         ContactLog& log = w.log(box.gameObject());
         w.steps(40);
         // Stops here if no contact was reported, since the contact points read next would then
         // mean nothing.
         ASSERT_GT(log.count("collision stay Ground"), 0);
         // Two flat faces meet along a line, which Box2D describes by its two ends. They share one
         // height but differ in x.
         ASSERT_EQ(log.lastPoints.size(), 2u);
         float boxY = box.transform().position().y;
         EXPECT_NEAR(log.lastPoints[0].point.y, log.lastPoints[1].point.y, 1e-5f);
         EXPECT_LT(log.lastPoints[0].point.y, boxY - 0.45f);
         EXPECT_NEAR(log.lastPoints[0].point.y, 0.5f, 0.02f);
         EXPECT_NE(log.lastPoints[0].point.x, log.lastPoints[1].point.x);
         for (const ContactPoint2D& point : log.lastPoints) {
             EXPECT_NEAR(point.normal.x, 0.0f, 1e-4f);
             EXPECT_NEAR(point.normal.y, 1.0f, 1e-4f);  // from the ground toward the box
         }
         EXPECT_EQ(log.lastOtherBody, nullptr);  // static ground has no body
     }},
    {"CapsuleOnSlopeTouchesAtOnePointWithTheSlopeNormal",
     [](PhysicsFixture& w) {
         w.ground("Slope", {0.0f, 0.0f}, {12.0f, 1.0f}, 20.0f);
         GameObject& hero = w.object("Hero", {0.0f, 1.4f});
         // Without it the capsule could tip over on the slope and change the contact being
         // measured.
         w.body(hero).fixedRotation = true;
         hero.addComponent<CapsuleCollider2D>().size = {0.5f, 1.2f};
         ContactLog& log = w.log(hero);
         w.steps(30);
         ASSERT_GT(log.count("collision stay Slope"), 0);
         // The capsule's round end touches a flat face at a single point, unlike the box above.
         ASSERT_EQ(log.lastPoints.size(), 1u);
         const ContactPoint2D& point = log.lastPoints[0];
         EXPECT_LT(point.point.y, hero.transform().position().y);
         // A fully sideways normal would mean a wall. For a slope rising to the right at 20
         // degrees the normal leans left: (-0.342, 0.940).
         EXPECT_NE(std::fabs(point.normal.x), 1.0f);
         EXPECT_NEAR(point.normal.x, -std::sin(20.0f * kDegToRad), 1e-3f);
         EXPECT_NEAR(point.normal.y, std::cos(20.0f * kDegToRad), 1e-3f);
     }},
    {"ForceModeChangesVelocityByForceOverMassTimesTheStep",
     [](PhysicsFixture& w) {
         Rigidbody2D& body = w.box("Jumper", {0.0f, 0.0f});
         body.gravityScale = 0.0f;
         body.addForce({0.0f, 400.0f});
         EXPECT_EQ(body.velocity().y, 0.0f);  // applied by the step
         w.steps(1);
         // 400 x 0.02 / 1 = 8. The force is used up by that step, so the second step must leave
         // the velocity as it is.
         EXPECT_NEAR(body.velocity().y, 8.0f, 1e-4f);
         w.steps(1);
         EXPECT_NEAR(body.velocity().y, 8.0f, 1e-4f);  // once only
     }},
    {"ForceModeUsesAMassWrittenJustBefore",
     [](PhysicsFixture& w) {
         Rigidbody2D& body = w.box("Heavy", {0.0f, 0.0f});
         body.gravityScale = 0.0f;
         // A plain field write with no setter call. The force has to see it in the same step: 400
         // x 0.02 / 4 = 2, where the old mass would give 8.
         body.mass = 4.0f;
         body.addForce({0.0f, 400.0f});
         w.steps(1);
         EXPECT_NEAR(body.velocity().y, 2.0f, 1e-4f);
     }},
    {"ImpulseModeChangesVelocityByImpulseOverMassAtOnce",
     [](PhysicsFixture& w) {
         Rigidbody2D& body = w.box("Kicked", {0.0f, 0.0f});
         body.setMass(2.0f);
         body.addForce({3.0f, 4.0f}, ForceMode2D::Impulse);
         // Read without a step, unlike in the force cases: an impulse acts at once, 3 / 2 = 1.5
         // and 4 / 2 = 2. Gravity is still on but has had no step to act in.
         EXPECT_NEAR(body.velocity().x, 1.5f, 1e-5f);
         EXPECT_NEAR(body.velocity().y, 2.0f, 1e-5f);
     }},
    {"SensorReportsStayEveryStepAlsoWhileTheOtherBodySleeps",
     [](PhysicsFixture& w) {
         w.ground("Ground", {0.0f, -0.5f}, {10.0f, 1.0f});
         BoxCollider2D& zone = w.ground("Zone", {0.0f, 1.0f}, {4.0f, 4.0f});
         zone.isTrigger = true;
         // Starts resting exactly on the ground's top at y = 0 and inside the zone, so both
         // contacts begin in the first step. That leaves 99 stays out of 100 steps.
         Rigidbody2D& box = w.box("Box", {0.0f, 0.5f});
         ContactLog& boxLog = w.log(box.gameObject());
         ContactLog& zoneLog = w.log(zone.gameObject());
         w.steps(100);
         // Box2D puts a body to sleep after half a second of rest, so for most of these two
         // seconds it no longer updates the contacts. The stay reports must go on all the same.
         EXPECT_TRUE(box.isSleeping());
         EXPECT_EQ(boxLog.count("trigger enter Zone"), 1);
         EXPECT_EQ(boxLog.count("trigger stay Zone"), 99);
         EXPECT_EQ(zoneLog.count("trigger stay Box"), 99);
         EXPECT_EQ(boxLog.count("collision stay Ground"), 99);
     }},
    {"SettingsWrittenAfterEnableReachTheNextStep",
     [](PhysicsFixture& w) {
         w.ground("Ground", {0.0f, 0.0f}, {10.0f, 1.0f});
         Rigidbody2D& restless = w.box("Restless", {0.0f, 1.0f});
         restless.sleepMode = RigidbodySleepMode2D::NeverSleep;
         Rigidbody2D& floating = w.box("Floating", {3.0f, 3.0f});
         floating.gravityScale = 0.0f;
         // Box2D divides the velocity by 1 + 0.02 x 1 at each step, so after 100 steps about 0.14
         // of it is left, below the limit of 0.2.
         floating.linearDrag = 1.0f;
         floating.setVelocity({1.0f, 0.0f});
         Rigidbody2D& spinner = w.box("Spinner", {-3.0f, 3.0f});
         spinner.gravityScale = 0.0f;
         spinner.fixedRotation = true;
         // Would set the box spinning if the fixedRotation written just before had not reached the
         // body.
         spinner.addTorque(50.0f, ForceMode2D::Impulse);
         // Two seconds, well past the time after which a resting body normally sleeps; otherwise
         // the check on the restless box would prove nothing.
         w.steps(100);
         EXPECT_FALSE(restless.isSleeping());
         EXPECT_NEAR(floating.position().y, 3.0f, 1e-5f);
         EXPECT_LT(floating.velocity().x, 0.2f);  // damped
         EXPECT_EQ(spinner.rotation(), 0.0f);
     }},
    {"QueryWithAMaskMissesOtherLayers",
     [](PhysicsFixture& w) {
         BoxCollider2D& box = w.ground("Box", {0.0f, 0.0f}, {1.0f, 1.0f});
         // Set after the collider was made, so queries must use the object's present layer and not
         // the one it had at creation.
         box.gameObject().setLayer(8);
         EXPECT_FALSE(w.world.raycast({-5.0f, 0.0f}, {1.0f, 0.0f}, 10.0f, LayerMask::of(9)));
         RaycastHit2D hit = w.world.raycast({-5.0f, 0.0f}, {1.0f, 0.0f}, 10.0f, LayerMask::of(8));
         ASSERT_TRUE(hit);
         EXPECT_EQ(hit.collider, &box);
         // From x = -5 to the near face at -0.5.
         EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
         EXPECT_EQ(w.world.overlapCircle({0.0f, 0.0f}, 1.0f, LayerMask::of(9)), nullptr);
         EXPECT_EQ(w.world.overlapCircle({0.0f, 0.0f}, 1.0f, LayerMask::of(8)), &box);
         EXPECT_EQ(w.world.overlapBox({0.0f, 0.0f}, {3.0f, 3.0f}, 0.0f, LayerMask::of(9) | LayerMask::of(8)), &box);
     }},
    {"RiderReparentedOntoAScriptMovedKinematicPlatformMovesWithIt",
     [](PhysicsFixture& w) {
         Rigidbody2D& platform = w.box("Platform", {0.0f, 0.0f}, {4.0f, 0.5f}, RigidbodyType2D::Kinematic);
         Rigidbody2D& rider = w.box("Rider", {0.0f, 0.5f}, {0.5f, 0.5f});
         // Lets the contact settle first, so that the start position read below is a resting one.
         w.steps(30);
         rider.transform().setParent(&platform.transform(), true);
         Vec2 start = rider.position();
         for (int i = 0; i < 20; ++i) {
             // Moving the transform gives the platform no velocity, so friction cannot pull the
             // rider along; only the parent link can. Twenty moves add up to 1.0 in x and 0.4 in
             // y.
             platform.transform().translate({0.05f, 0.02f, 0.0f});
             w.steps(1);
         }
         EXPECT_NEAR(rider.position().x - start.x, 1.0f, 1e-3f);
         EXPECT_NEAR(rider.position().y - start.y, 0.4f, 0.02f);
         // The rider has a transform and a body of its own; after being carried the two must still
         // agree.
         EXPECT_NEAR(rider.transform().position().x, rider.position().x, 1e-5f);
     }},
    {"RiderOnAVelocityDrivenPlatformIsNotCarriedTwice",
     [](PhysicsFixture& w) {
         Rigidbody2D& platform = w.box("Platform", {0.0f, 0.0f}, {6.0f, 0.5f}, RigidbodyType2D::Kinematic);
         Rigidbody2D& rider = w.box("Rider", {0.0f, 0.5f}, {0.5f, 0.5f});
         w.steps(30);
         rider.transform().setParent(&platform.transform(), true);
         Vec2 start = rider.position();
         for (int i = 0; i < 50; ++i) {
             // This move gives the platform a speed of 0.02 / 0.02 = 1 per second, and friction
             // hands it on to the rider. If the parent link carried the rider as well, it would
             // travel about 2 instead of 1, hence the upper bound of 1.05. The lower bound allows
             // for the time friction needs to bring it up to speed.
             platform.movePosition(platform.position() + Vec2{0.02f, 0.0f});
             w.steps(1);
         }
         EXPECT_NEAR(platform.position().x, 1.0f, 1e-3f);
         EXPECT_GT(rider.position().x - start.x, 0.7f);  // friction takes it along
         EXPECT_LT(rider.position().x - start.x, 1.05f);
     }},
    {"KinematicSensorMovedOntoStaticGroundReportsEnterAndExit",
     [](PhysicsFixture& w) {
         // Box2D makes no contact between a kinematic and a static body by itself, as it wants at
         // least one dynamic one. These reports therefore have to come about in another way.
         w.ground("Ground", {0.0f, 0.0f}, {4.0f, 1.0f});
         Rigidbody2D& sensor = w.box("Sensor", {10.0f, 0.0f}, {1.0f, 1.0f}, RigidbodyType2D::Kinematic);
         sensor.getComponent<BoxCollider2D>()->isTrigger = true;
         ContactLog& log = w.log(sensor.gameObject());
         w.steps(2);
         EXPECT_TRUE(log.lines.empty());
         sensor.setVelocity({-50.0f, 0.0f});  // reaches the ground by its own motion
         // At one unit per step the sensor's left edge goes from 9.5 to 1.5 and passes the
         // ground's right edge at 2 only in the eighth step.
         w.steps(8);
         EXPECT_EQ(log.count("trigger enter Ground"), 1);
         sensor.setVelocity({});
         // Leaves by a jump of the transform this time, with the velocity cleared first; the exit
         // has to follow in the very next step.
         sensor.transform().setPosition({0.0f, 8.0f, 0.0f});
         w.steps(1);
         EXPECT_EQ(log.count("trigger exit Ground"), 1);
     }},
    {"PlatformMovingIntoStillTriggersReportsEnterAndExit",
     [](PhysicsFixture& w) {
         // A kinematic platform (not a trigger) against triggers that are not dynamic: one
         // that never moves, one moved by a script while apart and then reached, and one
         // created on the way.
         BoxCollider2D& coin = w.ground("Coin", {0.0f, 0.0f}, {0.5f, 0.5f});
         coin.isTrigger = true;
         Rigidbody2D& zone = w.box("Zone", {0.0f, 30.0f}, {1.0f, 1.0f}, RigidbodyType2D::Kinematic);
         zone.getComponent<BoxCollider2D>()->isTrigger = true;
         Rigidbody2D& platform = w.box("Platform", {-5.0f, 0.0f}, {1.0f, 1.0f}, RigidbodyType2D::Kinematic);
         ContactLog& log = w.log(platform.gameObject());
         ContactLog& coinLog = w.log(coin.gameObject());
         // 0.2 units per step: 40 steps take the platform from x = -5 to 3. It overlaps the coin
         // only between -0.75 and 0.75, so both the enter and the exit fall in this stretch.
         platform.setVelocity({10.0f, 0.0f});
         w.steps(40);  // passes over the coin
         EXPECT_EQ(log.count("trigger enter Coin"), 1);
         EXPECT_EQ(log.count("trigger exit Coin"), 1);
         EXPECT_EQ(coinLog.count("trigger enter Platform"), 1);
         EXPECT_EQ(coinLog.count("trigger exit Platform"), 1);

         zone.transform().setPosition({6.0f, 0.0f, 0.0f});  // ahead, not yet touching
         // The platform's right edge is now at 3.7 and the zone begins at 5.5. Twelve more steps
         // bring the edge to 6.1, into the zone.
         w.steps(1);
         EXPECT_EQ(log.count("trigger enter Zone"), 0);
         w.steps(12);
         EXPECT_EQ(log.count("trigger enter Zone"), 1);

         // Created while the platform is already under way at x = 5.6. The 40 steps that follow
         // take it to 13.6, out of the zone and right across this trigger.
         BoxCollider2D& late = w.ground("Late", {12.0f, 0.0f}, {0.5f, 0.5f});
         late.isTrigger = true;
         w.steps(40);
         EXPECT_EQ(log.count("trigger exit Zone"), 1);
         EXPECT_EQ(log.count("trigger enter Late"), 1);
         EXPECT_EQ(log.count("trigger exit Late"), 1);
     }},
    {"BodilessSensorMovedByScriptReportsStaticAndSensorContacts",
     [](PhysicsFixture& w) {
         w.ground("Wall", {5.0f, 0.0f}, {1.0f, 4.0f});
         BoxCollider2D& coin = w.ground("Coin", {0.0f, 3.0f}, {0.5f, 0.5f});
         coin.isTrigger = true;
         // Gets a collider but no Rigidbody2D. Box2D never pairs two static bodies, so the
         // contacts with the wall and the coin cannot be left to it.
         GameObject& ball = w.object("Ball", {0.0f, 0.0f});
         ball.addComponent<CircleCollider2D>().isTrigger = true;
         ContactLog& log = w.log(ball);
         ContactLog& coinLog = w.log(coin.gameObject());
         w.steps(1);
         EXPECT_TRUE(log.lines.empty());
         ball.transform().setPosition({4.6f, 0.0f, 0.0f});
         w.steps(1);
         // Compares the whole log: one enter, with no stay in the same step and nothing from the
         // coin.
         EXPECT_EQ(log.lines, (std::vector<std::string>{"trigger enter Wall"}));
         ball.transform().setPosition({0.0f, 3.0f, 0.0f});
         // A single step has to report both the contact left behind and the new one.
         w.steps(1);
         EXPECT_EQ(log.count("trigger exit Wall"), 1);
         EXPECT_EQ(log.count("trigger enter Coin"), 1);
         EXPECT_EQ(coinLog.count("trigger enter Ball"), 1);
     }},
    {"DisablingAColliderSendsExitsToBothSidesAtOnce",
     [](PhysicsFixture& w) {
         BoxCollider2D& ground = w.ground("Ground", {0.0f, 0.0f}, {10.0f, 1.0f});
         Rigidbody2D& box = w.box("Box", {0.0f, 1.0f});
         ContactLog& boxLog = w.log(box.gameObject());
         ContactLog& groundLog = w.log(ground.gameObject());
         w.steps(20);
         ASSERT_GT(boxLog.count("collision stay"), 0);
         // No step follows before the logs are read, so the exits must be sent from within this
         // call. Being the last line in each log, they are not followed by another stay.
         ground.setEnabled(false);
         EXPECT_EQ(boxLog.lines.back(), "collision exit Ground");
         EXPECT_EQ(groundLog.lines.back(), "collision exit Box");
         // Emptied so that the later check also catches an exit sent a second time by the steps.
         boxLog.clear();
         w.steps(20);
         EXPECT_TRUE(boxLog.lines.empty());
         EXPECT_LT(box.position().y, 0.5f);  // nothing holds it up
     }},
    {"DeactivatingAnObjectSendsExitsToBothSides",
     [](PhysicsFixture& w) {
         BoxCollider2D& zone = w.ground("Zone", {0.0f, 0.0f}, {4.0f, 4.0f});
         zone.isTrigger = true;
         Rigidbody2D& box = w.box("Box", {0.0f, 0.0f});
         // Without gravity the box stays inside the zone, so every enter and exit here comes from
         // switching the object off and on.
         box.gravityScale = 0.0f;
         ContactLog& boxLog = w.log(box.gameObject());
         ContactLog& zoneLog = w.log(zone.gameObject());
         w.steps(3);
         box.gameObject().setActive(false);
         EXPECT_EQ(zoneLog.count("trigger exit Box"), 1);
         // The object that has just been deactivated still gets its own exit.
         EXPECT_EQ(boxLog.count("trigger exit Zone"), 1);
         w.steps(3);
         box.gameObject().setActive(true);
         w.steps(1);
         // Two in all: the first contact, and a new one after the object's return.
         EXPECT_EQ(zoneLog.count("trigger enter Box"), 2);
     }},
    {"DisablingTheBodyTakesItsCollidersOutAndSendsExits",
     [](PhysicsFixture& w) {
         BoxCollider2D& zone = w.ground("Zone", {0.0f, 0.0f}, {4.0f, 4.0f});
         zone.isTrigger = true;
         Rigidbody2D& box = w.box("Box", {0.0f, 0.0f});
         box.gravityScale = 0.0f;
         box.setVelocity({0.5f, 0.0f});
         ContactLog& zoneLog = w.log(zone.gameObject());
         w.steps(3);
         box.setEnabled(false);
         EXPECT_EQ(zoneLog.lines.back(), "trigger exit Box");
         // The collider was not disabled itself; it is out because its body is.
         EXPECT_FALSE(box.getComponent<BoxCollider2D>()->isSimulated());
         // Triggers do show up in this query, so the zone remains as the only result, while the
         // box is gone from the place where it still stands.
         EXPECT_EQ(w.world.overlapCircleAll(box.position(), 0.1f), std::vector<Collider2D*>{&zone});
         w.steps(3);
         box.setEnabled(true);
         w.steps(1);
         EXPECT_EQ(zoneLog.count("trigger enter Box"), 2);
         EXPECT_NEAR(box.velocity().x, 0.5f, 1e-5f);  // kept while switched off
     }},
    {"DestroyedObjectSendsExitsOnce",
     [](PhysicsFixture& w) {
         BoxCollider2D& zone = w.ground("Zone", {0.0f, 0.0f}, {4.0f, 4.0f});
         zone.isTrigger = true;
         Rigidbody2D& box = w.box("Box", {0.0f, 0.0f});
         box.gravityScale = 0.0f;
         // Lives outside the box because the box's own log goes away with the object. Lines sent
         // here carry the object's name in front.
         std::vector<std::string> boxSide;
         w.log(box.gameObject()).shared = &boxSide;
         ContactLog& zoneLog = w.log(zone.gameObject());
         w.steps(3);
         w.engine.destroy(&box.gameObject());
         // Several steps, so that an exit repeated after the destruction would raise the count
         // above one.
         w.steps(3);
         EXPECT_EQ(zoneLog.count("trigger exit Box"), 1);
         EXPECT_EQ(zoneLog.lines.back(), "trigger exit Box");
         EXPECT_EQ(boxSide.back(), "Box: trigger exit Zone");
     }},
    {"OneWayPlatformLetsABodyUpThroughAndHoldsItOnTop",
     [](PhysicsFixture& w) {
         BoxCollider2D& platform = w.ground("Platform", {0.0f, 2.0f}, {4.0f, 0.2f});
         platform.gameObject().addComponent<PlatformEffector2D>();
         Rigidbody2D& box = w.box("Box", {0.0f, 0.5f}, {0.5f, 0.5f});
         box.fixedRotation = true;
         // Fast enough to clear the platform, which spans 1.9 to 2.1. A height above 2.5 puts the
         // whole box over it, and it then rests at 2.1 + 0.25 = 2.35.
         box.setVelocity({0.0f, 8.0f});
         ContactLog& log = w.log(box.gameObject());
         float highest = 0.0f;
         // Starts as true, so the check for false also fails if the callback never runs.
         bool firstEnabled = true;
         log.onEnter = [&](const Collision2D& collision) {
             // Only the first enter is recorded: the second is the landing from above, which must
             // be enabled. The lambda refers to locals, which is fine as long as enters arrive
             // only while this case runs its steps.
             if (log.count("collision enter") == 1) firstEnabled = collision.enabled();
         };
         for (int i = 0; i < 150; ++i) {
             w.steps(1);
             highest = std::max(highest, box.position().y);
         }
         EXPECT_FALSE(firstEnabled);       // from below: switched off
         EXPECT_GT(highest, 2.5f);         // it went through
         EXPECT_NEAR(box.position().y, 2.35f, 0.02f);  // and rests on top
         EXPECT_TRUE(log.lastEnabled);
         EXPECT_EQ(log.count("collision enter"), 2);
     }},
    {"LayerMatrixLetsIgnoredLayersPassThrough",
     [](PhysicsFixture& w) {
         BoxCollider2D& ground = w.ground("Ground", {0.0f, 0.0f}, {10.0f, 1.0f});
         ground.gameObject().setLayer(9);
         Rigidbody2D& box = w.box("Box", {0.0f, 2.0f});
         box.gameObject().setLayer(8);
         Rigidbody2D& other = w.box("Other", {3.0f, 2.0f});
         w.world.ignoreLayerCollision(8, 9);
         // Asked with the layers the other way round, since the rule has to hold for both orders.
         EXPECT_FALSE(w.world.layersCollide(9, 8));
         EXPECT_FALSE(w.world.collisionMask(8).contains(9));
         ContactLog& log = w.log(box.gameObject());
         w.steps(60);
         // In 1.2 s it falls about seven units from y = 2, right through the ground, while the box
         // on layer 0 stops at 1.
         EXPECT_LT(box.position().y, -3.0f);
         EXPECT_NEAR(other.position().y, 1.0f, 0.02f);  // layer 0 still rests
         EXPECT_TRUE(log.lines.empty());
         // Queries do not go by the matrix.
         EXPECT_TRUE(w.world.raycast({0.0f, 5.0f}, {0.0f, -1.0f}, 10.0f, LayerMask::of(9)));
     }},
    {"RaycastFromInsideReportsTheColliderOnlyWhenAsked",
     [](PhysicsFixture& w) {
         BoxCollider2D& box = w.ground("Box", {0.0f, 0.0f}, {2.0f, 2.0f});
         EXPECT_FALSE(w.world.raycast({0.0f, 0.0f}, {1.0f, 0.0f}, 5.0f));
         QueryFilter filter;
         // Set for this one query; the world's own setting, changed further down, does the same
         // for queries that carry no filter.
         filter.startInColliders = true;
         RaycastHit2D hit = w.world.raycast({0.0f, 0.0f}, {1.0f, 0.0f}, 5.0f, filter);
         ASSERT_TRUE(hit);
         EXPECT_EQ(hit.collider, &box);
         EXPECT_EQ(hit.distance, 0.0f);
         EXPECT_EQ(hit.point, (Vec2{0.0f, 0.0f}));
         // No surface was crossed, so there is no face normal to report; the reversed ray
         // direction stands in for it, at distance 0 and at the starting point.
         EXPECT_EQ(hit.normal, (Vec2{-1.0f, 0.0f}));
         w.world.queriesStartInColliders = true;
         EXPECT_TRUE(w.world.raycast({0.0f, 0.0f}, {1.0f, 0.0f}, 5.0f));
     }},
    {"ZeroLengthAndDegenerateCastsMiss",
     [](PhysicsFixture& w) {
         w.ground("Box", {0.0f, 0.0f}, {2.0f, 2.0f});
         QueryFilter inside;
         // Even where a start inside a collider counts as a hit, a ray without length has to miss.
         inside.startInColliders = true;
         EXPECT_FALSE(w.world.raycast({0.0f, 0.0f}, {1.0f, 0.0f}, 0.0f, inside));
         EXPECT_FALSE(w.world.raycast({-5.0f, 0.0f}, {1.0f, 0.0f}, 0.0f));
         // A zero direction cannot be normalized, so it must be turned away before any division by
         // its length.
         EXPECT_FALSE(w.world.raycast({-5.0f, 0.0f}, {0.0f, 0.0f}, 10.0f));
         EXPECT_FALSE(w.world.raycast({-5.0f, 0.0f}, {1.0f, 0.0f}, -3.0f));
         // In float, -1 + 1e-30 is still -1, so start and end coincide although the distance is
         // above zero. A check of the distance alone would not notice.
         EXPECT_FALSE(w.world.raycast({-1.0f, 0.0f}, {1.0f, 0.0f}, 1e-30f));  // rounds to nothing
         EXPECT_FALSE(w.world.raycast({NAN, 0.0f}, {1.0f, 0.0f}, 10.0f));
         EXPECT_EQ(w.world.raycastAll({-5.0f, 0.0f}, {1.0f, 0.0f}, 0.0f).size(), 0u);
     }},
    {"SleepingBoxWakesAndFallsWhenItsSupportIsMovedAway",
     [](PhysicsFixture& w) {
         BoxCollider2D& ground = w.ground("Ground", {0.0f, 0.0f}, {4.0f, 1.0f});
         Rigidbody2D& box = w.box("Box", {0.0f, 1.0f});
         w.steps(100);
         // The case only means something if the box really sleeps before its support goes.
         ASSERT_TRUE(box.isSleeping());
         float restY = box.position().y;
         // Box2D skips contacts in which no body is awake, so the sleeping box would hang in the
         // air unless moving the ground wakes it.
         ground.transform().setPosition({0.0f, -50.0f, 0.0f});
         w.steps(10);
         EXPECT_FALSE(box.isSleeping());
         // Ten steps are 0.2 s of free fall, about 0.2 units.
         EXPECT_LT(box.position().y, restY - 0.15f);
     }},
    {"BodyTypeSwitchInsideACallbackKeepsTheContactGoing",
     [](PhysicsFixture& w) {
         BoxCollider2D& zone = w.ground("Zone", {0.0f, 0.0f}, {4.0f, 4.0f});
         zone.isTrigger = true;
         Rigidbody2D& box = w.box("Box", {0.0f, 3.0f});
         box.setMass(3.0f);
         ContactLog& log = w.log(box.gameObject());
         // Changes the body type while a contact is being reported. Box2D drops a body's contacts
         // when its type changes, which must not show up here as an exit or a second enter.
         log.onTrigger = [&box](Collider2D&) {
             box.setVelocity({0.0f, 0.1f});
             box.setBodyType(RigidbodyType2D::Kinematic);
         };
         w.steps(40);
         ASSERT_EQ(log.count("trigger enter Zone"), 1);
         EXPECT_TRUE(box.isKinematic());
         // Box2D treats a kinematic body as having no mass of its own; the configured value has to
         // outlast that.
         EXPECT_EQ(box.mass, 3.0f);
         EXPECT_NEAR(box.velocity().y, 0.1f, 1e-6f);  // no gravity now
         EXPECT_EQ(log.count("trigger exit"), 0);
         box.setBodyType(RigidbodyType2D::Dynamic);
         // Clears the upward drift, so that the negative velocity at the end can only come from
         // gravity acting again.
         box.setVelocity({});
         w.steps(5);
         EXPECT_EQ(log.count("trigger enter Zone"), 1);
         EXPECT_EQ(log.count("trigger exit"), 0);
         EXPECT_LT(box.velocity().y, 0.0f);  // falling again
     }},
};

// Takes the names from the table, giving tests such as
// Physics/WorldFacts.Hold/ZeroLengthAndDegenerateCastsMiss. Without the generator they would be
// plain numbers that shift whenever a row is inserted.
INSTANTIATE_TEST_SUITE_P(Physics, WorldFacts, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WorldCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace engine
