#include "game/mechanisms/updraft.hpp"
#include "game/mechanisms/vanishing_ice.hpp"

#include "mechanism_fixture.hpp"

#include "engine/anim/animator.hpp"

#include <functional>

namespace game {
namespace {

using testing::RefereedWorld;

// The shipped vanishing ice (its animation turns the block off) bridging a gap between two
// floors whose top is at y = 0.
class VanishingIceBridge : public RefereedWorld {
protected:
    VanishingIceBridge() {
        useShippedAssets();
        floor(-12.0f, -1.0f);
        floor(1.0f, 12.0f);
        engine::GameObject* made = place("VanishingIce", {0.0f, -0.25f});
        if (made) ice = made->getComponent<VanishingIce>();
    }

    VanishingIce* ice = nullptr;
};

TEST_F(VanishingIceBridge, ACharacterStandingOnItSeesItVanishAndReturnSevenSecondsLaterAndKeepsItsRevivePosition) {
    ASSERT_NE(ice, nullptr);
    engine::GameObject& solid = ice->transform().find("Block")->gameObject();
    const bool fireRuns[] = {true, false};
    for (bool fireRun : fireRuns) {
        SCOPED_TRACE(fireRun ? "fire" : "ice");
        CharacterController& who = fireRun ? static_cast<CharacterController&>(character<FireController>(-4.0f))
                                           : character<IceController>(-4.0f);
        referee.fire = fireRun;
        engine.runFrames(30);
        hold(1.0f);
        for (int frame = 0; frame < 120 && who.transform().position().x < -0.2f; ++frame) engine.step();
        hold(0.0f);
        engine.runFrames(3);
        // Last set where it left the floor; standing on the ice must not move it.
        const engine::Vec3 revive = who.revivePosition;
        ASSERT_LT(revive.x, -0.85f);
        int frames = 0;
        while (!ice->vanished() && frames < 180) {
            engine.step();
            ++frames;
        }
        ASSERT_TRUE(ice->vanished());
        EXPECT_NEAR(frames, 60, 6);  // the vanishing animation lasts a second
        EXPECT_FALSE(solid.activeSelf());  // the vanished pose has no block
        EXPECT_FALSE(ice->animator()->enabled());
        EXPECT_TRUE(who.gameObject().activeInHierarchy());  // not carried off with the block
        EXPECT_EQ(who.revivePosition, revive);

        engine.runFrames(30);
        EXPECT_LT(who.transform().position().y, -0.5f);  // fell through the gap
        engine.runFrames(384);  // 6.9 s after the end of the vanishing
        EXPECT_FALSE(solid.activeSelf());
        engine.runFrames(12);
        EXPECT_TRUE(solid.activeSelf());
        EXPECT_FALSE(ice->vanished());
        EXPECT_TRUE(ice->animator()->enabled());
        EXPECT_FALSE(ice->animator()->getBool(VanishingIce::kVanishingParameter));
        EXPECT_EQ(who.revivePosition, revive);

        engine.destroy(&who.gameObject());
        engine.runFrames(60);  // back to its whole pose
    }
}

// An updraft zone five units tall over a floor at y = 0.
class Updrafts : public RefereedWorld {
protected:
    Updrafts() {
        floor(-12.0f, 12.0f);
        block("Updraft", "Untagged", {0.0f, 2.5f}, {2.0f, 5.0f}, true).addComponent<Updraft>();
    }
};

TEST_F(Updrafts, LiftEveryBodyStraightUpAtThreeUnitsPerSecondAndLeaveGroundAlone) {
    struct Case {
        const char* name;
        std::function<engine::GameObject&()> make;
        bool lifted;
    };
    auto body = [this](engine::RigidbodyType2D type) -> engine::GameObject& {
        engine::GameObject& crate = block("Crate", "box", {0.0f, 1.0f}, {0.8f, 0.8f});
        auto& rigidbody = crate.addComponent<engine::Rigidbody2D>();
        rigidbody.bodyType = type;
        rigidbody.setVelocity({2.0f, 0.0f});
        return crate;
    };
    const Case cases[] = {
        {"box thrown sideways into it", [&]() -> engine::GameObject& { return body(engine::RigidbodyType2D::Dynamic); }, true},
        {"kinematic body", [&]() -> engine::GameObject& { return body(engine::RigidbodyType2D::Kinematic); }, true},
        {"fire character", [&]() -> engine::GameObject& { return character<FireController>(0.2f).gameObject(); }, true},
        {"ground without a body", [&]() -> engine::GameObject& { return block("Ledge", "Ground", {0.0f, 3.0f}, {1.0f, 0.5f}); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& object = c.make();
        const engine::Vec3 start = object.transform().position();
        engine.runFrames(30);
        const engine::Vec3 end = object.transform().position();
        if (c.lifted) {
            auto* rigidbody = object.getComponent<engine::Rigidbody2D>();
            EXPECT_EQ(rigidbody->velocity().x, 0.0f);
            EXPECT_EQ(rigidbody->velocity().y, Updraft::kLiftSpeed);
            EXPECT_GT(end.y - start.y, 1.2f);           // about 3 units a second for half a second
            EXPECT_LT(end.y - start.y, 1.55f);
            EXPECT_NEAR(end.x, start.x, 0.1f);          // the sideways speed is gone
        } else {
            EXPECT_EQ(end, start);
        }
        engine.destroy(&object);
        engine.step();
    }
}

}  // namespace
}  // namespace game
