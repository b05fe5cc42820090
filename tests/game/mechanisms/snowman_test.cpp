#include "game/mechanisms/snowball.hpp"
#include "game/mechanisms/snowman.hpp"

#include "mechanism_fixture.hpp"

#include "engine/anim/animator.hpp"
#include "engine/physics/circle_collider2d.hpp"

namespace game {
namespace {

using testing::RefereedWorld;

class Snowballs : public RefereedWorld {
protected:
    Snowballs() { floor(-20.0f, 20.0f); }

    /// A ball as a snowman makes it: it switches itself off when it first becomes active.
    engine::GameObject& ball(engine::Vec2 at) {
        engine::GameObject& object = engine.createObject("Snowball");
        object.setActive(false);
        object.setTag("watter");
        object.transform().setPosition({at.x, at.y, 0.0f});
        object.addComponent<engine::Rigidbody2D>().bodyType = engine::RigidbodyType2D::Kinematic;
        auto& collider = object.addComponent<engine::CircleCollider2D>();
        collider.radius = 0.15f;
        collider.isTrigger = true;
        object.addComponent<Snowball>().index = -4.0f;
        object.setActive(true);
        return object;
    }
    /// What a throw does to a held ball.
    static void release(engine::GameObject& ball) {
        ball.getComponent<Snowball>()->setEnabled(true);
        ball.getComponent<engine::CircleCollider2D>()->setEnabled(true);
    }
};

TEST_F(Snowballs, AHeldBallNeitherMovesNorTouchesAndAThrownOneFliesAtItsSpeed) {
    auto& fire = character<FireController>(0.0f);
    engine::GameObject& held = ball({0.0f, 0.8f});  // right inside the fire character
    engine.runFrames(30);
    EXPECT_FALSE(fire.dead);
    EXPECT_FALSE(held.getComponent<Snowball>()->enabled());
    EXPECT_FALSE(held.getComponent<engine::CircleCollider2D>()->enabled());
    EXPECT_EQ(held.transform().position().x, 0.0f);

    engine::GameObject& thrown = ball({10.0f, 3.0f});
    engine.step();
    release(thrown);
    engine.runFrames(30);
    EXPECT_NEAR(thrown.transform().position().x, 10.0f - 4.0f * 0.5f, 1e-3f);
    EXPECT_EQ(thrown.transform().position().y, 3.0f);
}

TEST_F(Snowballs, AFlyingBallPassesGroundAndIsStoppedByAnythingElse) {
    enum class Target { Ground, Box, Fire, Ice };
    struct Case {
        const char* name;
        Target target;
        bool ballGoesOn;
        bool fireDies;
    };
    const Case cases[] = {
        {"ground", Target::Ground, true, false},
        {"box", Target::Box, false, false},
        {"fire character", Target::Fire, false, true},
        {"ice character", Target::Ice, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* target = nullptr;
        CharacterController* who = nullptr;
        switch (c.target) {
        case Target::Ground: target = &block("Pillar", "Ground", {2.0f, 1.0f}, {0.6f, 2.0f}); break;
        case Target::Box: target = &block("Crate", "box", {2.0f, 0.5f}, {1.0f, 1.0f}); break;
        case Target::Fire: who = &character<FireController>(2.0f); break;
        case Target::Ice: who = &character<IceController>(2.0f); break;
        }
        if (who) target = &who->gameObject();
        engine.runFrames(20);
        engine::Ref<engine::GameObject> flying = &ball({5.0f, 0.8f});
        engine.step();
        release(*flying);
        engine.runFrames(90);  // 6 units: well past the target
        EXPECT_EQ(static_cast<bool>(flying), c.ballGoesOn);
        if (flying) {
            EXPECT_NEAR(flying->transform().position().x, 5.0f - 6.0f, 0.05f);
        }
        if (who) {
            EXPECT_EQ(who->dead, c.fireDies);
        }
        engine.destroy(target);
        if (flying) engine.destroy(flying.get());
        engine.step();
    }
}

TEST_F(Snowballs, ABallThatHitsNothingIsRemovedAfterTenSeconds) {
    engine::Ref<engine::GameObject> flying = &ball({0.0f, 5.0f});
    engine.step();
    release(*flying);
    engine.runFrames(595);
    ASSERT_TRUE(flying);
    engine.runFrames(10);
    EXPECT_FALSE(flying);
}

// The shipped snowman: its animation's throw frame, the refill wait and the ball it makes.
class ShippedSnowman : public RefereedWorld {
protected:
    ShippedSnowman() { useShippedAssets(); }

    /// Balls made by the snowman that are active, split by whether it still holds them.
    std::pair<int, int> heldAndFree() const {
        int held = 0;
        int free = 0;
        for (Snowball* flying : engine.findObjectsOfType<Snowball>(true)) {
            if (!flying->gameObject().activeInHierarchy()) continue;  // the template
            if (flying->transform().parent()) ++held;
            else ++free;
        }
        return {held, free};
    }
};

TEST_F(ShippedSnowman, ThrowsNothingFirstThenOneBallEachFiveSecondsPlusItsAnimation) {
    engine::GameObject* made = place("Snowman", {0.0f, 0.75f});
    ASSERT_NE(made, nullptr);
    auto* snowman = made->getComponent<Snowman>();
    ASSERT_NE(snowman, nullptr);
    engine.runFrames(30);  // 0.5 s
    EXPECT_EQ(heldAndFree(), std::make_pair(1, 0));  // the ball made at the start, never thrown
    EXPECT_FALSE(snowman->heldBall);

    engine.runFrames(36);  // past the throw frame at 1 s: nothing to throw, the refill starts
    EXPECT_TRUE(snowman->refilling());
    EXPECT_FALSE(snowman->animator()->enabled());
    EXPECT_EQ(heldAndFree(), std::make_pair(1, 0));

    engine.runFrames(300);  // 6.1 s: animating again with a new ball in the hand
    EXPECT_TRUE(snowman->animator()->enabled());
    ASSERT_TRUE(snowman->heldBall);
    EXPECT_EQ(heldAndFree(), std::make_pair(2, 0));
    EXPECT_NEAR(snowman->heldBall->transform().position().x, snowman->hand->transform().position().x, 1e-4f);

    engine.runFrames(78);  // 7.4 s: the next throw frame comes 1.5 s of animation after 6 s
    EXPECT_EQ(heldAndFree(), std::make_pair(2, 0));
    engine.runFrames(12);
    EXPECT_EQ(heldAndFree(), std::make_pair(1, 1));  // the first ball stays in the hand
    EXPECT_TRUE(snowman->refilling());
    EXPECT_FALSE(snowman->heldBall);
}

}  // namespace
}  // namespace game
