/*
 * Steps the engine frame by frame to check how chains lengthen and shorten, and how a falling head
 * sets them going and stops them. One static running flag is shared by the chains: while it is on,
 * each frame resizes a chain's picture and collider, and the first chain to reach its limit turns
 * it off for the rest. The first frame clears the flag, so a test has to step once before setting
 * it.
 */
#include "game/mechanisms/chains.hpp"

#include "mechanism_fixture.hpp"

#include "engine/physics/capsule_collider2d.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace game {
namespace {

using engine::RigidbodyType2D;

class Chains : public testing::MechanismWorld {
protected:
    struct Rig {
        Chain* chain;
        engine::SpriteRenderer* picture;
        engine::CapsuleCollider2D* collider;
    };

    // The picture belongs to a child object and the collider to the chain's own, so the tests
    // cover resizing across both. `picture` and `collider` are the starting lengths.
    Rig chain(bool shrinks, float picture, float collider, float x = 0.0f) {
        engine::GameObject& object = engine.createObject("chain");
        object.transform().setPosition({x, 10.0f});
        auto& capsule = object.addComponent<engine::CapsuleCollider2D>();
        capsule.size = {0.3f, collider};
        engine::GameObject& links = engine.createObject("links", &object);
        auto& sprite = links.addComponent<engine::SpriteRenderer>();
        sprite.size = {0.3f, picture};
        auto& component = object.addComponent<Chain>();
        component.shrinks = shrinks;
        return {&component, &sprite, &capsule};
    }
};

TEST_F(Chains, TheFirstChainAtItsLimitStopsThemAll) {
    // A growing picture gains 0.01 per frame, so 4.995 would become 5.005 and is cut to 5.0. The
    // collider goes to 8.2 in that same frame, where an ordinary step of 0.02 would give 8.02.
    Rig growing = chain(false, 4.995f, 8.0f);
    Rig shrinking = chain(true, 3.0f, 5.0f, 2.0f);
    engine.step();
    EXPECT_FALSE(Chain::running()) << "cleared before the first frame";
    Chain::setRunning(true);
    engine.step();
    EXPECT_FLOAT_EQ(growing.picture->size.y, 5.0f);
    EXPECT_FLOAT_EQ(growing.collider->size.y, 8.2f);
    EXPECT_FALSE(Chain::running());
    EXPECT_FLOAT_EQ(shrinking.picture->size.y, 3.0f) << "stopped before its turn";
    EXPECT_FLOAT_EQ(growing.picture->size.x, 0.3f);
    EXPECT_FLOAT_EQ(growing.collider->size.x, 0.3f);
}

TEST_F(Chains, ShrinkingAndGrowingStepPerFrameWithinTheColliderRange) {
    struct Case {
        bool shrinks;
        float picture, collider;  // at the start
        int frames;
        float pictureAfter, colliderAfter;
        bool stillRunning;
    };
    // Ten frames move the picture by 0.1 and the collider by 0.2. In the last case the picture
    // needs 465 frames from 5.0 down to 0.35, so within 500 the flag is off.
    const Case cases[] = {
        {true, 5.0f, 8.2f, 10, 4.9f, 8.0f, true},
        {false, 1.0f, 2.0f, 10, 1.1f, 2.2f, true},
        // The collider would run out of its range long before the picture does.
        {true, 5.0f, 2.0f, 100, 4.0f, 1.0f, true},
        {false, 0.35f, 8.0f, 100, 1.35f, 8.2f, true},
        {true, 5.0f, 8.2f, 500, 0.35f, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.shrinks ? "shrinking" : "growing") << " for " << c.frames);
        Rig rig = chain(c.shrinks, c.picture, c.collider);
        engine.step();
        Chain::setRunning(true);
        for (int frame = 0; frame < c.frames; ++frame) {
            engine.step();
            ASSERT_GE(rig.collider->size.y, Chain::kShortestCollider);
            ASSERT_LE(rig.collider->size.y, Chain::kLongestCollider);
        }
        EXPECT_NEAR(rig.picture->size.y, c.pictureAfter, 1e-3f);
        EXPECT_NEAR(rig.collider->size.y, c.colliderAfter, 1e-3f);
        // At length 8.0 the offset is -4.0, which keeps the collider's upper end on the anchor
        // while its length changes.
        EXPECT_NEAR(rig.collider->offset.y, -0.5f * c.colliderAfter, 1e-3f) << "it hangs from its anchor";
        EXPECT_EQ(Chain::running(), c.stillRunning);
        Chain::setRunning(false);
        engine.destroy(&rig.chain->gameObject());
        engine.step();
    }
}

TEST_F(Chains, TheHeadLeavingItsRestStartsTheChainsAndTouchingOneStopsThem) {
    Rig rig = chain(false, 1.0f, 2.0f, 30.0f);
    engine::GameObject& links = rig.picture->gameObject();
    auto& scroll = rig.chain->gameObject().addComponent<ChainLinks>();
    scroll.scrollSpeed = 2.0f;
    (void)links;
    // The latch's top is at 0.25, level with the underside of the head, so the head starts at
    // rest. The floor's top at -5.5 leaves a drop long enough to see the chain run before the
    // landing stops it.
    engine::BoxCollider2D& latch = box("latch", {0.0f, 0.0f}, {2.0f, 0.5f}, "pos", RigidbodyType2D::Kinematic);
    box("floor", {0.0f, -6.0f}, {4.0f, 1.0f}, "pos");
    engine::BoxCollider2D& head = box("head", {0.0f, 0.5f}, {0.5f, 0.5f}, "Untagged", RigidbodyType2D::Dynamic);
    head.gameObject().addComponent<ChainHead>();
    engine.runFrames(30);
    EXPECT_FALSE(Chain::running());
    EXPECT_FLOAT_EQ(rig.picture->size.y, 1.0f);

    latch.transform().setPosition({10.0f, 0.0f});  // the rest slides away: the head falls
    engine.runFrames(5);
    EXPECT_TRUE(Chain::running());
    EXPECT_GT(rig.picture->size.y, 1.0f);
    EXPECT_NE(rig.picture->textureOffset.y, 0.0f) << "the links run";
    engine.runFrames(120);  // lands on the lower "pos" block
    EXPECT_FALSE(Chain::running());
    const float stoppedAt = rig.picture->size.y;
    const engine::Vec2 offset = rig.picture->textureOffset;
    engine.runFrames(10);
    EXPECT_FLOAT_EQ(rig.picture->size.y, stoppedAt);
    EXPECT_EQ(rig.picture->textureOffset, offset);
}

}  // namespace
}  // namespace game
