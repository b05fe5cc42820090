/*
 * Exercises mirrors turned by a handle, the light ray that such a mirror throws back, and a handle
 * that slides on a rail. The handle's local x on its rail, times its `angle`, gives a target
 * rotation, and the mirrors ease towards it frame by frame. The ray test joins the two parts by
 * comparing the traced line with a reflection worked out from the mirror's rotation after the same
 * step. The sliding test drives a real body against the end of its range.
 */
#include "game/mechanisms/mirrors.hpp"

#include "game/mechanisms/gate_motion.hpp"
#include "game/mechanisms/light_rays.hpp"

#include "mechanism_fixture.hpp"

#include "engine/render/line_renderer.hpp"

#include <cmath>

namespace game {
namespace {

using engine::RigidbodyType2D;
using engine::Vec2;

class Mirrors : public testing::MechanismWorld {
protected:
    // The glass is thin along its own x, so its rotation is also the angle of its normal. At 0
    // degrees the normal is (1, 0) and faces back along a ray travelling in +x.
    engine::GameObject& mirror(const std::string& name, Vec2 at, float rotation) {
        engine::BoxCollider2D& glass = box(name, at, {0.1f, 2.0f}, "guong");
        glass.transform().setRotation(rotation);
        return glass.gameObject();
    }
};

TEST_F(Mirrors, AHandleTurnsItsMirrorsWithinTheirRange) {
    engine::GameObject& rail = engine.createObject("rail");
    // The rail stands off the origin so that local and world x differ. With the handle at local -2
    // its world x is 1, and only the local value gives the expected -2 × 9 = -18.
    rail.transform().setPosition({3.0f, 1.0f});
    engine::GameObject& handleObject = engine.createObject("handle", &rail);
    handleObject.transform().setLocalPosition({10.0f, 0.0f});
    auto& handle = handleObject.addComponent<MirrorHandle>();
    handle.angle = 9.0f;
    engine::GameObject& first = mirror("first", {0.0f, 5.0f}, 0.0f);
    engine::GameObject& second = mirror("second", {0.0f, 9.0f}, 0.0f);
    second.transform().setParent(&handleObject.transform(), true);
    handle.mirror = &first;
    handle.mirror2 = &second;
    engine.step();
    EXPECT_EQ(second.transform().parent(), nullptr) << "the second mirror does not ride the handle";
    // Each frame takes the frame time's fraction of the angle still to go.
    EXPECT_NEAR(first.transform().rotation(), 45.0f / 60.0f, 1e-3f);
    // Easing leaves 59/60 of the gap each frame, so after 600 frames about 0.00004 of it remains.
    // That is far inside the 0.1 degree tolerance, though the target is never hit exactly.
    engine.runFrames(600);
    EXPECT_FLOAT_EQ(handle.x, 45.0f) << "10 units × 9 is held to 45";
    EXPECT_NEAR(first.transform().rotation(), 45.0f, 0.1f);
    // The second mirror turns twice as far as the first, so the limit of 45 gives 90 here, and -18
    // gives -36 below.
    EXPECT_NEAR(second.transform().rotation(), 90.0f, 0.1f);

    handleObject.transform().setLocalPosition({-2.0f, 0.0f});
    engine.runFrames(600);
    EXPECT_FLOAT_EQ(handle.x, -18.0f);
    EXPECT_NEAR(first.transform().rotation(), -18.0f, 0.1f);
    EXPECT_NEAR(second.transform().rotation(), -36.0f, 0.1f);
}

// The emitter is made first, so by creation order it would trace before the handle turns the
// mirror; the update order puts turners first, so the frame's ray leaves the mirror as the
// mirror stands in that frame.
TEST_F(Mirrors, ATurnedMirrorChangesTheRayInTheSameFrame) {
    engine::GameObject& emitterObject = engine.createObject("emitter");
    emitterObject.addComponent<engine::LineRenderer>();
    auto& ray = emitterObject.addComponent<LightEmitter>();
    ray.direction = {1.0f, 0.0f};
    engine::GameObject& glass = mirror("mirror", {5.0f, 0.0f}, 0.0f);
    box("ceiling", {5.0f, 10.0f}, {30.0f, 1.0f});
    box("floor", {5.0f, -10.0f}, {30.0f, 1.0f});
    engine::GameObject& rail = engine.createObject("rail");
    engine::GameObject& handleObject = engine.createObject("handle", &rail);
    // Local x of -5 times 9 gives a target of -45 degrees, so the mirror is still turning in all
    // 30 frames checked.
    handleObject.transform().setLocalPosition({-5.0f, 0.0f});
    auto& handle = handleObject.addComponent<MirrorHandle>();
    handle.angle = 9.0f;
    handle.mirror = &glass;
    for (int frame = 0; frame < 30; ++frame) {
        engine.step();
        const auto& points = emitterObject.getComponent<engine::LineRenderer>()->points;
        ASSERT_GE(points.size(), 3u);
        Vec2 outgoing = (points[2].xy() - points[1].xy()).normalized();
        float theta = glass.transform().rotation() * engine::kDegToRad;
        Vec2 expected = light::reflect({1.0f, 0.0f}, {std::cos(theta), std::sin(theta)});
        // The tolerance is tight enough to catch a ray one frame old. The first frame turns the
        // mirror 0.75 degrees and so the ray 1.5, a dot product of about 0.99966, which would
        // fail.
        EXPECT_NEAR(outgoing.dot(expected), 1.0f, 1e-4f) << "frame " << frame;
    }
}

TEST_F(Mirrors, ASlidingHandleRunsOnItsRailWithinItsRange) {
    box("floor", {0.0f, -0.5f}, {40.0f, 1.0f});
    engine::GameObject& track = engine.createObject("track");
    track.transform().setPosition({2.0f, 0.0f});
    engine::BoxCollider2D& knob = box("handle", {0.0f, 0.3f}, {0.8f, 0.6f}, "Untagged", RigidbodyType2D::Dynamic);
    knob.gameObject().setActive(false);  // settings first, as a level file gives them
    auto& slide = knob.gameObject().addComponent<SlidingHandle>();
    slide.range = 3.0f;
    slide.rail = &track;
    knob.gameObject().setActive(true);
    engine::BoxCollider2D& loose = box("loose handle", {10.0f, 0.3f}, {0.8f, 0.6f}, "Untagged", RigidbodyType2D::Dynamic);
    loose.gameObject().addComponent<SlidingHandle>();
    engine.step();
    EXPECT_EQ(knob.transform().parent(), &track.transform());
    EXPECT_NEAR(knob.transform().localPosition().x, -2.0f, 1e-4f);
    ASSERT_NE(loose.transform().parent(), nullptr) << "a rail where it starts";
    EXPECT_NEAR(loose.transform().localPosition().x, 0.0f, 1e-4f);

    auto* body = knob.gameObject().getComponent<engine::Rigidbody2D>();
    // From local -2 to the limit at 3 is 5 units. At 6 units per second that takes about 50
    // frames, so the remaining ones push against the end of the range.
    for (int frame = 0; frame < 120; ++frame) {
        body->setVelocity({6.0f, body->velocity().y});
        engine.step();
        ASSERT_LE(knob.transform().localPosition().x, slide.range + 1e-4f) << "frame " << frame;
    }
    EXPECT_NEAR(knob.transform().localPosition().x, 3.0f, 1e-4f);
    engine.step();
    EXPECT_NEAR(body->velocity().x, 0.0f, 0.5f) << "stopped at the end, not pushing on";
}

}  // namespace
}  // namespace game
