/*
 * Drives pressure plates, timed plates and a light-operated gate through real trigger contacts and
 * elapsed frames. A presser is moved onto a plate, the plate marks its group as pressed, and the
 * gates of that group travel from the rest marker to the open one while the button sinks. Plates
 * of the same type share one static group, so a single presser opens all their gates, while
 * another plate type has a group of its own. The timed plate adds a countdown between release and
 * closing.
 */
#include "game/mechanisms/plates_and_gates.hpp"

#include "mechanism_fixture.hpp"

#include "engine/core/log.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/slider.hpp"

namespace game {
namespace {

using engine::RigidbodyType2D;
using engine::Vec2;

// A plate at the origin with its gate over to the right: the gate rests at (5, 0) and opens
// up to (5, 2); the button sinks from (0, 0) to (0, -0.2). The gate's markers start as the
// gate's own children, as a template would hold them.
class Plates : public testing::MechanismWorld {
protected:
    // Keeps plain pointers to the parts, so a test can still look at the gate after clearing the
    // plate's own reference to it. None of them may be used once the objects are destroyed.
    struct Rig {
        PlateBase* plate = nullptr;
        engine::GameObject* gate = nullptr;
        engine::GameObject* button = nullptr;
    };

    template <typename T>
    Rig plate(float x) {
        // The plate is a sensor without a body, so a presser can overlap it without being pushed
        // away.
        engine::BoxCollider2D& sensor = box("plate", {x, 0.0f}, {1.0f, 0.5f}, "Untagged", std::nullopt, true);
        T& plate = sensor.gameObject().template addComponent<T>();
        engine::GameObject& gate = engine.createObject("gate");
        gate.transform().setPosition({x + 5.0f, 0.0f});
        plate.gate = &gate;
        // Both gate markers hang under the gate on purpose. If the plate did not detach them they
        // would move along with it, and the gate could never reach the open one.
        plate.gateRest = &marker("pos1", {x + 5.0f, 0.0f}, &gate);
        plate.gateOpen = &marker("pos2", {x + 5.0f, 2.0f}, &gate);
        plate.button = &engine.createObject("button");
        plate.button->transform().setPosition({x, 0.0f});
        plate.buttonUp = &marker("pos1nut", {x, 0.0f});
        plate.buttonDown = &marker("pos2nut", {x, -0.2f});
        return {&plate, &gate, plate.button.get()};
    }

    // A script-moved presser: far away until it steps onto a plate.
    engine::GameObject& presser(const std::string& tag) {
        // A kinematic body stays where the test puts it: gravity does not pull it off the plate,
        // and no collision pushes it.
        return box(tag, {-40.0f, 20.0f}, {0.5f, 0.5f}, tag, RigidbodyType2D::Kinematic).gameObject();
    }

    // Half a frame is added before the cast because the product of two floats can fall just below
    // a whole number, and the cast alone would then drop a frame. 0.2 s gives 12 frames.
    void seconds(float s) { engine.runFrames(static_cast<int>(s * 60.0f + 0.5f)); }
};

TEST_F(Plates, EachPresserOpensTheGateAndItClosesWhenReleased) {
    for (const char* tag : {"Player", "PlayerIce", "box"}) {
        SCOPED_TRACE(tag);
        // The group is static, so presses from the previous round would otherwise carry over to
        // this plate.
        PressurePlate::group().clear();
        Rig rig = plate<PressurePlate>(0.0f);
        engine::GameObject& who = presser(tag);
        engine.step();
        EXPECT_EQ(rig.gate->transform().parent(), nullptr) << "the markers stay behind";

        who.transform().setPosition({0.0f, 0.1f});
        seconds(1.0f);
        EXPECT_TRUE(PressurePlate::group().pressed);
        EXPECT_NEAR(rig.gate->transform().position().y, 1.0f, 0.05f);  // 1 unit per second
        // The gate rises 2 units at 1 per second. With the first second this makes 2.5 s, half a
        // second more than it needs, and the return below has the same margin.
        seconds(1.5f);
        EXPECT_TRUE(near(rig.gate->transform().position(), {5.0f, 2.0f}));
        EXPECT_TRUE(near(rig.button->transform().position(), {0.0f, -0.2f}));

        who.transform().setPosition({-40.0f, 20.0f});
        seconds(2.5f);
        EXPECT_FALSE(PressurePlate::group().pressed);
        EXPECT_TRUE(near(rig.gate->transform().position(), {5.0f, 0.0f}));
        EXPECT_TRUE(near(rig.button->transform().position(), {0.0f, 0.0f}));
        // The next round builds its plate at the same spot. Without this the old plate and presser
        // would remain there and belong to the same group.
        engine.destroy(&who);
        engine.destroy(rig.gate);
        engine.destroy(&rig.plate->gameObject());
        engine.step();
    }
}

TEST_F(Plates, LinkedPlatesActAsOneAndGroupsStayApart) {
    Rig first = plate<PressurePlate>(0.0f);
    Rig second = plate<PressurePlate>(20.0f);
    // Its gate rests at x = 45 and must stay there, since this plate type does not share the group
    // of the first two.
    Rig other = plate<PressurePlateGroup3>(40.0f);
    engine::GameObject& fire = presser("Player");
    engine::GameObject& crate = presser("box");
    engine.step();

    crate.transform().setPosition({20.0f, 0.1f});  // on the second plate only
    seconds(2.5f);
    EXPECT_TRUE(near(first.gate->transform().position(), {5.0f, 2.0f}));
    EXPECT_TRUE(near(second.gate->transform().position(), {25.0f, 2.0f}));
    EXPECT_TRUE(near(other.gate->transform().position(), {45.0f, 0.0f}));

    // A character stepping on and off while the box stays changes nothing.
    fire.transform().setPosition({0.0f, 0.1f});
    // Releasing one presser must not count as releasing the group. Half a second after the
    // character leaves, a closing gate would already be well below y = 2.
    seconds(0.5f);
    fire.transform().setPosition({-40.0f, 20.0f});
    seconds(0.5f);
    EXPECT_TRUE(PressurePlate::group().pressed);
    EXPECT_TRUE(near(first.gate->transform().position(), {5.0f, 2.0f}));
}

TEST_F(Plates, TimedPlateHoldsTheGateOpenWhileTheSliderRunsDown) {
    Rig rig = plate<TimedPlate>(0.0f);
    auto& timed = static_cast<TimedPlate&>(*rig.plate);
    engine::GameObject& sliderObject = engine.createObject("time");
    auto& slider = sliderObject.addComponent<engine::Slider>();
    timed.timeSlider = &slider;
    // Set before the first step. The slider takes this time as its maximum and stays full while
    // the plate is held.
    timed.timeOpen = 3.0f;
    timed.countdown = &engine.createObject("countdown on");
    engine::GameObject& ice = presser("PlayerIce");
    engine.step();

    ice.transform().setPosition({0.0f, 0.1f});
    seconds(2.5f);
    EXPECT_TRUE(near(rig.gate->transform().position(), {5.0f, 2.0f}));
    EXPECT_FLOAT_EQ(slider.maxValue, 3.0f);
    EXPECT_FLOAT_EQ(slider.value, 3.0f);

    ice.transform().setPosition({-40.0f, 20.0f});
    seconds(1.5f);
    EXPECT_NEAR(timed.timeLeft, 1.5f, 0.05f);
    EXPECT_NEAR(slider.value, 1.5f, 0.05f);
    // 2.9 s after release 0.1 s is left, so the gate has not begun to close.
    seconds(1.4f);
    EXPECT_TRUE(near(rig.gate->transform().position(), {5.0f, 2.0f})) << "still open until the time is up";
    // 4 s after release: 3 s of countdown and then 1 s of closing bring the gate from y = 2 down
    // to 1.
    seconds(1.1f);
    EXPECT_FLOAT_EQ(timed.timeLeft, 0.0f);
    EXPECT_FLOAT_EQ(slider.value, 0.0f);
    EXPECT_NEAR(rig.gate->transform().position().y, 1.0f, 0.1f) << "then back at 1 unit per second";
    EXPECT_TRUE(near(rig.button->transform().position(), {0.0f, 0.0f}));

    // Pressing again refills the time.
    ice.transform().setPosition({0.0f, 0.1f});
    seconds(0.2f);
    EXPECT_FLOAT_EQ(timed.timeLeft, 3.0f);
}

TEST_F(Plates, TimedPlateWithoutCountdownBehavesLikeAPlainPlate) {
    // No slider, countdown object or open time is set. The gate needs 2 s to close, so the 2.5 s
    // below leave no room for a long hold.
    Rig rig = plate<TimedPlate>(0.0f);
    engine::GameObject& fire = presser("Player");
    engine.step();
    fire.transform().setPosition({0.0f, 0.1f});
    seconds(2.5f);
    EXPECT_TRUE(near(rig.gate->transform().position(), {5.0f, 2.0f}));
    fire.transform().setPosition({-40.0f, 20.0f});
    seconds(2.5f);
    EXPECT_TRUE(near(rig.gate->transform().position(), {5.0f, 0.0f}));
}

TEST_F(Plates, APlateMissingPartsWarnsAndMovesWhatIsSet) {
    engine::LogCapture capture;
    Rig rig = plate<PressurePlate>(0.0f);
    // The parts are removed before the first step, because the plate checks for them and warns
    // when it starts.
    rig.plate->gate = nullptr;
    rig.plate->buttonDown = nullptr;
    engine::GameObject& fire = presser("Player");
    engine.step();
    EXPECT_TRUE(capture.contains("Rope, pos2nut not set", engine::LogLevel::Warning));
    fire.transform().setPosition({0.0f, 0.1f});
    seconds(1.0f);
    // The missing parts only stop the motion. The press itself still registers, so linked plates
    // would react to it.
    EXPECT_TRUE(PressurePlate::group().pressed);
    EXPECT_TRUE(near(rig.gate->transform().position(), {5.0f, 0.0f}));
    EXPECT_TRUE(near(rig.button->transform().position(), {0.0f, 0.0f}));
}

TEST_F(Plates, LightGateFollowsItsSensorAndShowsItsPicture) {
    engine::GameObject& sensor = engine.createObject("sensor");
    auto& picture = sensor.addComponent<engine::SpriteRenderer>();
    picture.setSprite("start");
    auto& gate = sensor.addComponent<LightGate>();
    gate.litSprite = "lit";
    gate.darkSprite = "dark";
    engine.step();
    // The test sets `lit` by hand in place of a light ray, so only the gate's answer to the flag
    // is checked.
    gate.lit = true;
    seconds(0.5f);
    EXPECT_EQ(picture.sprite(), "start") << "without a gate it does nothing";

    engine::GameObject& door = engine.createObject("door");
    gate.gate = &door;
    gate.gateRest = &marker("rest", {0.0f, 0.0f});
    gate.gateOpen = &marker("open", {0.0f, 1.0f});
    seconds(1.5f);
    EXPECT_EQ(picture.sprite(), "lit");
    EXPECT_TRUE(near(door.transform().position(), {0.0f, 1.0f}));
    gate.lit = false;
    // One frame is enough for the picture to change, while the door still needs time to travel
    // back.
    engine.step();
    EXPECT_EQ(picture.sprite(), "dark");
    seconds(1.5f);
    EXPECT_TRUE(near(door.transform().position(), {0.0f, 0.0f}));
}

}  // namespace
}  // namespace game
