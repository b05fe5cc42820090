// Contact calls: their order over steps and sides, who receives them, and changes made from
// inside them.
#include "physics_fixture.hpp"

#include "engine/core/log.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace engine {
namespace {

using testing::ContactLog;
using testing::PhysicsFixture;
using ::testing::ElementsAre;

// Declared first so that it outlives the engine, whose teardown still sends exits.
struct Journal {
    std::vector<std::string> journal;
};

// Bases are constructed from left to right and destroyed in reverse, so moving Journal behind
// PhysicsFixture would leave the loggers writing to a destroyed vector during teardown.
class ContactCalls : public ::testing::Test, protected Journal, protected PhysicsFixture {
protected:
    // Adds a new logger on each call instead of finding an existing one, so calling it twice for
    // one object gives two receivers. All of them write to the same journal, which makes the order
    // between objects visible.
    ContactLog& logged(GameObject& owner) {
        ContactLog& log = PhysicsFixture::log(owner);
        log.shared = &journal;
        return log;
    }
};

TEST_F(ContactCalls, EnterOnceStayEveryStepExitOnceEarlierColliderFirst) {
    // The local variable hides the fixture's builder of the same name, hence this-> here and for
    // box.
    BoxCollider2D& ground = this->ground("Ground", {0.0f, 0.0f}, {10.0f, 1.0f});
    // The ground's top is at 0.5 and so is the bottom of a box one unit high at y 1, so they touch
    // in the first step.
    Rigidbody2D& box = this->box("Box", {0.0f, 1.0f});  // resting on the ground from the start
    logged(ground.gameObject());
    logged(box.gameObject());
    steps(3);
    box.transform().setPosition({0.0f, 20.0f, 0.0f});
    // The first of these steps ends the contact. The second shows that the exit is not sent again.
    steps(2);
    // Three touching steps give one enter and two stays, with no stay in the step of the enter.
    // Ground is told first each time because its collider was created first.
    EXPECT_THAT(journal, ElementsAre("Ground: collision enter Box", "Box: collision enter Ground",
                                     "Ground: collision stay Box", "Box: collision stay Ground",
                                     "Ground: collision stay Box", "Box: collision stay Ground",
                                     "Ground: collision exit Box", "Box: collision exit Ground"));
}

TEST_F(ContactCalls, EveryEnabledComponentOfBothObjectsAndOfTheCarryingBodyReceives) {
    GameObject& player = object("Player", {0.0f, 0.0f});
    body(player).gravityScale = 0.0f;
    // Feet has a collider but no body of its own, so its collider belongs to the body on Player.
    GameObject& feet = object("Feet", {0.0f, -0.5f}, &player);
    auto& feetCollider = feet.addComponent<CircleCollider2D>();
    feetCollider.radius = 0.2f;
    feetCollider.isTrigger = true;
    // The coin reaches from y -0.75 to -0.45 and the feet circle from -0.7 to -0.3, so they
    // overlap at once.
    BoxCollider2D& coin = ground("Coin", {0.0f, -0.6f}, {0.3f, 0.3f});
    ContactLog& onPlayer = logged(player);
    ContactLog& onFeet = logged(feet);
    ContactLog& second = logged(feet);
    ContactLog& off = logged(feet);
    off.setEnabled(false);
    ContactLog& onCoin = logged(coin.gameObject());
    steps(1);
    EXPECT_THAT(onPlayer.lines, ElementsAre("trigger enter Coin"));
    EXPECT_THAT(onFeet.lines, ElementsAre("trigger enter Coin"));
    EXPECT_THAT(second.lines, ElementsAre("trigger enter Coin"));
    EXPECT_TRUE(off.lines.empty());
    // The coin is told once, and about Feet, the object that holds the collider, not about the
    // Player that carries it.
    EXPECT_THAT(onCoin.lines, ElementsAre("trigger enter Feet"));
    EXPECT_EQ(feetCollider.attachedRigidbody(), player.getComponent<Rigidbody2D>());
}

TEST_F(ContactCalls, CollisionRecordNamesBothSidesAndTheirBodies) {
    BoxCollider2D& ground = this->ground("Ground", {0.0f, 0.0f}, {10.0f, 1.0f});
    Rigidbody2D& box = this->box("Box", {0.0f, 3.0f});
    const Collision2D* seenByBox = nullptr;
    Collision2D copyForBox;
    Collision2D copyForGround;
    // The record is copied inside the call, because its address is not read through later.
    // seenByBox serves only to show that the call took place.
    this->log(box.gameObject()).onEnter = [&](const Collision2D& c) {
        copyForBox = c;
        seenByBox = &c;
    };
    this->log(ground.gameObject()).onEnter = [&](const Collision2D& c) { copyForGround = c; };
    steps(40);
    ASSERT_NE(seenByBox, nullptr);
    // In a record, collider() and rigidbody() mean the other side, and the "other" accessors mean
    // the receiver's own side. Ground has no body, so the box sees a null rigidbody().
    EXPECT_EQ(copyForBox.collider(), &ground);
    EXPECT_EQ(copyForBox.otherCollider(), box.getComponent<BoxCollider2D>());
    EXPECT_EQ(copyForBox.gameObject(), &ground.gameObject());
    EXPECT_EQ(copyForBox.rigidbody(), nullptr);
    EXPECT_EQ(copyForBox.otherRigidbody(), &box);
    EXPECT_EQ(copyForGround.rigidbody(), &box);
    EXPECT_EQ(copyForGround.collider(), box.getComponent<BoxCollider2D>());
    // The other side's velocity minus one's own, as they met: the ground rises toward the box.
    EXPECT_GT(copyForBox.relativeVelocity().y, 5.0f);
    // The same meeting with the sign turned: the ground is at rest, so it sees the box's own
    // downward velocity.
    EXPECT_LT(copyForGround.relativeVelocity().y, -5.0f);
}

TEST_F(ContactCalls, ThrowingReceiverIsLoggedAndTheOthersStillRun) {
    class Thrower : public Component {
    public:
        void onTriggerEnter(Collider2D&) override { throw std::runtime_error("broken handler"); }
    };
    BoxCollider2D& zone = ground("Zone", {0.0f, 0.0f}, {2.0f, 2.0f});
    zone.isTrigger = true;
    Rigidbody2D& box = this->box("Box", {0.0f, 0.0f});
    box.gravityScale = 0.0f;
    // Added before the logger on the same object, so that the logger's call comes after the throw.
    box.gameObject().addComponent<Thrower>();
    ContactLog& after = logged(box.gameObject());
    ContactLog& otherSide = logged(zone.gameObject());
    LogCapture capture;
    steps(1);
    EXPECT_TRUE(capture.contains("OnTriggerEnter on 'Box' threw: broken handler", LogLevel::Error));
    EXPECT_THAT(after.lines, ElementsAre("trigger enter Zone"));
    EXPECT_THAT(otherSide.lines, ElementsAre("trigger enter Box"));
}

TEST_F(ContactCalls, EndingThePairInsideItsEnterStopsItsCallsAndExitsOnlyWhoWasTold) {
    BoxCollider2D& zone = ground("Zone", {0.0f, 0.0f}, {2.0f, 2.0f});
    zone.isTrigger = true;
    Rigidbody2D& box = this->box("Box", {0.0f, 0.0f});
    box.gravityScale = 0.0f;
    // Zone was created first and is told first, so the box's collider is already off when its own
    // turn comes. The box never hears of an enter and must not hear of an exit either.
    logged(zone.gameObject()).onTrigger = [&box](Collider2D&) {
        box.getComponent<BoxCollider2D>()->setEnabled(false);
    };
    logged(box.gameObject());
    steps(3);
    EXPECT_THAT(journal, ElementsAre("Zone: trigger enter Box", "Zone: trigger exit Box"));
}

TEST_F(ContactCalls, DestroyRequestedInsideACallbackEndsTheContactAtTheEndOfTheFrame) {
    BoxCollider2D& zone = ground("Zone", {0.0f, 0.0f}, {2.0f, 2.0f});
    zone.isTrigger = true;
    Rigidbody2D& box = this->box("Box", {0.0f, 0.0f});
    box.gravityScale = 0.0f;
    // The logger writes its line before running this, so the enter is in the journal. The box
    // reference is used only on an enter, so it is not touched again after the box is gone. Only
    // Zone has a logger here.
    logged(zone.gameObject()).onTrigger = [this, &box](Collider2D&) { engine.destroy(&box.gameObject()); };
    steps(3);
    EXPECT_THAT(journal, ElementsAre("Zone: trigger enter Box", "Zone: trigger exit Box"));
}

TEST_F(ContactCalls, TurningIntoATriggerWhileTouchingEndsTheCollisionAndBeginsATrigger) {
    BoxCollider2D& ground = this->ground("Ground", {0.0f, 0.0f}, {10.0f, 1.0f});
    Rigidbody2D& box = this->box("Box", {0.0f, 1.0f});
    ContactLog& log = logged(box.gameObject());
    steps(2);
    ground.isTrigger = true;  // a field write, picked up before the next step
    log.clear();
    steps(1);
    // The old contact is closed before the new one is opened, both within one step.
    EXPECT_THAT(log.lines, ElementsAre("collision exit Ground", "trigger enter Ground"));
    steps(30);
    EXPECT_LT(box.position().y, 0.0f);  // falls through
}

TEST_F(ContactCalls, ResizingAndRepositioningInsideACallbackAreAppliedSafely) {
    BoxCollider2D& ground = this->ground("Ground", {0.0f, 0.0f}, {10.0f, 1.0f});
    Rigidbody2D& box = this->box("Box", {0.0f, 3.0f});
    ContactLog& log = logged(box.gameObject());
    log.onEnter = [&](const Collision2D&) {
        // The ground's top rises from 0.5 to 1.5 while the box is touching it.
        ground.setSize({10.0f, 3.0f});  // grows under the box: it is pushed up
        box.getComponent<BoxCollider2D>()->setOffset({0.0f, 0.1f});
    };
    steps(60);
    // Both shapes were replaced inside the call, yet the pair must count as the same contact.
    EXPECT_EQ(log.count("collision enter"), 1);
    EXPECT_EQ(log.count("collision exit"), 0);
    // The box rests with its collider's bottom at 1.5. Half its height puts the collider's centre
    // at 2.0, and the collider sits 0.1 above the body, so the body is at 1.9.
    EXPECT_NEAR(box.position().y, 1.5f + 0.5f - 0.1f, 0.03f);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Runs `before` and then reads the record's points, in every collision enter.
class PointReader : public Component {
public:
    std::function<void()> before;
    // Copies of the points, because the record stops giving them once the call is over.
    std::vector<ContactPoint2D> seen;
    Collision2D kept;
    void onCollisionEnter(const Collision2D& collision) override {
        if (before) before();
        seen.assign(collision.contacts().begin(), collision.contacts().end());
        kept = collision;
    }
};

TEST_F(ContactCalls, PointsReadAfterAChangeInsideACallbackAreThoseOfTheStep) {
    BoxCollider2D& ground = this->ground("Ground", {0.0f, 0.0f}, {10.0f, 1.0f});
    Rigidbody2D& box = this->box("Box", {0.0f, 1.0f});
    auto& groundSide = ground.gameObject().addComponent<PointReader>();
    auto& boxSide = box.gameObject().addComponent<PointReader>();
    // The ground's side is called first; it rebuilds its own shape, destroying the contacts.
    groundSide.before = [&ground] { ground.setSize({10.0f, 3.0f}); };
    steps(1);
    // A flat box side on flat ground touches at two points, one near each end of the shared edge.
    ASSERT_EQ(groundSide.seen.size(), 2u);
    ASSERT_EQ(boxSide.seen.size(), 2u);
    for (const ContactPoint2D& point : boxSide.seen) {
        // The ground's side has already raised the top to 1.5 by the time this side reads, so 0.5
        // shows that the points were fixed before the calls.
        EXPECT_NEAR(point.point.y, 0.5f, 0.01f);  // the old top
        EXPECT_NEAR(point.normal.y, 1.0f, 1e-4f);
    }
    // Normals point towards the receiver: up for the box and down for the ground.
    EXPECT_NEAR(groundSide.seen[0].normal.y, -1.0f, 1e-4f);
    steps(1);
    EXPECT_TRUE(boxSide.kept.contacts().empty());  // a record kept past its call has no points
    EXPECT_EQ(boxSide.kept.collider(), &ground);
}

}  // namespace
}  // namespace engine
