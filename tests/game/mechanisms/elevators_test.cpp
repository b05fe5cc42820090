#include "game/mechanisms/elevators.hpp"

#include "mechanism_fixture.hpp"

namespace game {
namespace {

using engine::RigidbodyType2D;
using engine::Vec2;

// Two platforms 2 wide hung over wheels at height 10: A at x = 0 and B at x = 6, both with
// their tops at y = 3. Under each a floor block whose top is at y = 1: a platform sinks until
// the floor lies within two skin widths (0.08) under it, about 1.63 units.
class Elevators : public testing::MechanismWorld {
protected:
    Elevators() {
        box("floor A", {0.0f, 0.5f}, {3.0f, 1.0f});
        box("floor B", {6.0f, 0.5f}, {3.0f, 1.0f});
        leftWheel = &engine.createObject("wheel A").addComponent<FixedWheel>();
        leftWheel->transform().setPosition({0.0f, 10.0f});
        leftWheel->isLeft = true;
        rightWheel = &engine.createObject("wheel B").addComponent<FixedWheel>();
        rightWheel->transform().setPosition({6.0f, 10.0f});
        leftWheel->rightWheel = &rightWheel->gameObject();
        a = &platform("A", 0.0f, *leftWheel);
        b = &platform("B", 6.0f, *rightWheel);
        a->sibling = b;
        b->sibling = a;
    }

    CounterweightElevator& platform(const std::string& name, float x, FixedWheel& wheel) {
        engine::BoxCollider2D& deck = box(name, {x, 2.85f}, {2.0f, 0.3f}, "Untagged", RigidbodyType2D::Kinematic);
        auto& elevator = deck.gameObject().addComponent<CounterweightElevator>();
        elevator.wheel = &wheel.gameObject();
        return elevator;
    }

    // A weight dropped onto a platform from just above it: a stone, which a rising platform
    // may lift.
    engine::Rigidbody2D& load(float x, float mass, const std::string& tag = "Stone") {
        engine::BoxCollider2D& crate = box("load", {x, 3.3f}, {0.5f, 0.5f}, tag, RigidbodyType2D::Dynamic);
        auto* body = crate.gameObject().getComponent<engine::Rigidbody2D>();
        body->mass = mass;
        return *body;
    }

    float top(const CounterweightElevator& platform) const { return platform.transform().position().y + 0.15f; }

    FixedWheel* leftWheel = nullptr;
    FixedWheel* rightWheel = nullptr;
    CounterweightElevator* a = nullptr;
    CounterweightElevator* b = nullptr;
};

TEST_F(Elevators, TheHeavierSideGoesDownUntilItsRaysMeetTheFloor) {
    struct Case {
        float onA;
        float onB;
        float aMoves;  // A's travel, negative down; B travels the opposite way
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f},    // an empty pair stays
        {1.0f, 1.0f, 0.0f},    // equal weights stay
        {1.0f, 0.0f, -1.635f},  // down until the floor is within two skins
        {1.0f, 2.5f, 1.635f},   // the heavier B goes down, lifting A
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.onA << " vs " << c.onB);
        a->transform().setPosition({0.0f, 2.85f});
        b->transform().setPosition({6.0f, 2.85f});
        std::vector<engine::GameObject*> loads;
        if (c.onA > 0.0f) loads.push_back(&load(0.0f, c.onA).gameObject());
        if (c.onB > 0.0f) loads.push_back(&load(6.0f, c.onB).gameObject());
        engine.runFrames(150);
        EXPECT_FLOAT_EQ(a->sumWeight, c.onA);
        EXPECT_FLOAT_EQ(b->sumWeight, c.onB);
        EXPECT_NEAR(top(*a) - 3.0f, c.aMoves, 0.04f);
        EXPECT_NEAR(top(*b) - 3.0f, -c.aMoves, 0.04f);
        for (engine::GameObject* weight : loads) {
            EXPECT_NE(weight->transform().parent(), nullptr) << "a load rides its platform";
            engine.destroy(weight);
        }
        engine.runFrames(2);
        EXPECT_EQ(a->sumWeight, 0.0f);
        EXPECT_EQ(b->sumWeight, 0.0f);
    }
}

TEST_F(Elevators, ThePlatformMovesPerFrameAndTellsItsWheel) {
    engine::GameObject& edge = engine.createObject("link at the edge", &leftWheel->gameObject());
    edge.transform().setPosition({0.01f, 10.0f});
    engine::GameObject& middle = engine.createObject("link in the middle", &leftWheel->gameObject());
    middle.transform().setPosition({3.0f, 10.0f});
    leftWheel->chains = {&edge, &middle};
    rightWheel->chains = {&middle};
    load(0.0f, 1.0f);
    engine.runFrames(10);
    ASSERT_GT(a->sumWeight, 0.0f);
    const float aTop = top(*a);
    const float bTop = top(*b);
    const float edgeX = edge.transform().position().x;
    const float middleX = middle.transform().position().x;
    engine.step();
    EXPECT_NEAR(top(*a), aTop - 0.03f, 1e-4f) << "speed is per frame, not per second";
    EXPECT_NEAR(top(*b), bTop + 0.03f, 1e-4f);
    // A sinks: the left wheel runs its rope left once (B's wheel is not a left one).
    EXPECT_NEAR(middle.transform().position().x, middleX - 0.03f, 1e-4f);
    EXPECT_EQ(edge.activeSelf(), edgeX - 0.03f >= 0.0f);
    EXPECT_TRUE(middle.activeSelf());
}

TEST_F(Elevators, AWheelShowsOnlyTheLinksBetweenTheWheels) {
    std::vector<engine::GameObject*> links;
    for (float x : {-0.5f, 0.0f, 3.0f, 6.0f, 6.5f}) {
        engine::GameObject& link = engine.createObject("link");
        link.transform().setPosition({x, 10.0f});
        leftWheel->chains.push_back(&link);
        links.push_back(&link);
    }
    leftWheel->updateLinks();
    const bool shown[] = {false, true, true, true, false};
    for (std::size_t i = 0; i < links.size(); ++i) EXPECT_EQ(links[i]->activeSelf(), shown[i]) << i;
    leftWheel->handleMovement({0.0f, 1.0f});  // its platform rises: the rope runs right
    EXPECT_TRUE(links[0]->activeSelf() == false && links[3]->activeSelf() == false);
}

TEST_F(Elevators, RopeLinksAboveTheWheelAreHidden) {
    engine::GameObject& low = engine.createObject("low", &a->gameObject());
    low.transform().setPosition({0.0f, 9.5f});
    engine::GameObject& high = engine.createObject("high", &a->gameObject());
    high.transform().setPosition({0.0f, 10.5f});
    a->chains = {&low, &high};
    engine.step();
    EXPECT_TRUE(low.activeSelf());
    EXPECT_FALSE(high.activeSelf());
}

TEST_F(Elevators, ARisingPlatformLiftsCharactersAndStonesButStopsUnderAnythingElse) {
    struct Case {
        const char* tag;
        bool rises;
    };
    const Case cases[] = {{"Player", true}, {"PlayerIce", true}, {"Stone", true}, {"Untagged", false}, {"box", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        b->transform().setPosition({6.0f, 2.85f});
        a->transform().setPosition({0.0f, 2.85f});
        // Something hanging just over B, inside its skin.
        engine::BoxCollider2D& above = box(c.tag, {6.0f, 3.3f}, {0.5f, 0.5f}, c.tag);
        engine::Rigidbody2D& weight = load(0.0f, 1.0f);
        engine.runFrames(60);
        EXPECT_EQ(top(*b) > 3.2f, c.rises);
        EXPECT_EQ(top(*a) < 2.8f, c.rises) << "the heavier side waits for its sibling's way up";
        engine.destroy(&above.gameObject());
        engine.destroy(&weight.gameObject());
        engine.runFrames(2);
    }
}

// The weight leaving a platform is what it weighed when it arrived, whatever became of the
// body since; once nothing touches, the sum is exactly zero and the platform stays put.
TEST_F(Elevators, AnEmptyPlatformNeverSinks) {
    engine::Rigidbody2D& weight = load(0.0f, 1.0f);
    engine.runFrames(10);
    ASSERT_FLOAT_EQ(a->sumWeight, 1.0f);
    weight.setMass(3.0f);
    weight.setBodyType(RigidbodyType2D::Kinematic);
    weight.gameObject().transform().setParent(nullptr, true);
    weight.transform().setPosition({20.0f, 20.0f});  // lifted away
    engine.runFrames(3);
    EXPECT_EQ(a->sumWeight, 0.0f);
    EXPECT_EQ(a->contactCount(), 0);
    float aTop = top(*a);
    float bTop = top(*b);
    engine.runFrames(30);
    EXPECT_FLOAT_EQ(top(*a), aTop);
    EXPECT_FLOAT_EQ(top(*b), bTop);
}

TEST_F(Elevators, ARiderThatMovedOnKeepsItsNewRide) {
    engine::Rigidbody2D& weight = load(0.0f, 1.0f);
    engine.runFrames(10);
    ASSERT_EQ(weight.transform().parent(), &a->transform());
    engine::GameObject& other = engine.createObject("other ride");
    weight.transform().setParent(&other.transform(), true);
    weight.transform().setPosition({20.0f, 20.0f});
    engine.runFrames(3);
    EXPECT_EQ(a->sumWeight, 0.0f);
    EXPECT_EQ(weight.transform().parent(), &other.transform());
}

}  // namespace
}  // namespace game
