/*
 * Builds small optical layouts of emitters, mirrors, walls, sensors, water and snow, and checks
 * where light goes and what it does there. During an engine step a ray component casts its path,
 * writes the points into the LineRenderer on its own object and acts on what it ends on: it lights
 * a LightGate, or reaches water and snow through names in the engine's registry. The tests
 * therefore step first and then read the line, the recorded end and target, and the effect on the
 * object hit. Tags on the colliders decide how light treats them. Tables that reuse one engine
 * destroy their objects and step once more between rows, so that no old collider stays in a later
 * path.
 */
#include "game/mechanisms/light_rays.hpp"

#include "game/mechanisms/freezing_water.hpp"
#include "game/mechanisms/melting_snow.hpp"
#include "game/mechanisms/plates_and_gates.hpp"

#include "mechanism_fixture.hpp"

#include "engine/core/field_codec.hpp"
#include "engine/core/log.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/sprite_renderer.hpp"  // the melting snow reads its water picture

#include <functional>
#include <string>
#include <vector>

namespace game {
namespace {

using engine::RigidbodyType2D;
using engine::Vec2;

// Stand-ins for the water and snow that rays freeze and melt, reached by their operation and
// field names as the real ones are.
class TestWater final : public engine::Component {
public:
    // Sums the arguments instead of counting calls, so it equals the number of freezing frames
    // only because the ray passes 1.
    int freezes = 0;
    void freeze(int on) { freezes += on; }
};
class TestSnow final : public engine::Component {
public:
    // Summed from the arguments in the same way as the water's count.
    int melts = 0;
    void tan(int on) { melts += on; }
};
// Has no "tan" operation, so a hot ray can only reach it by setting the registered field.
class TestSnowFlagOnly final : public engine::Component {
public:
    bool tanbang = false;
};

// Mirrors are thin boxes: "/" (turned -45°) sends a ray going right upwards, "\" (+45°)
// sends a ray going up to the left, and so on around a square.
class LightRays : public testing::MechanismWorld {
protected:
    // The base constructor has already registered the engine's and the game's own components;
    // these three join them under separate type names. The strings "Freeze", "tan" and "tanbang"
    // must match what the rays look up, or the counters would stay at zero.
    LightRays() {
        engine.registry().add<TestWater>("TestWater").operation("Freeze", &TestWater::freeze);
        engine.registry().add<TestSnow>("TestSnow").operation("tan", &TestSnow::tan);
        engine.registry().add<TestSnowFlagOnly>("TestSnowFlagOnly").field("tanbang", &TestSnowFlagOnly::tanbang);
    }

    // The "guong" tag is what makes the box reflect; with another tag it is an ordinary wall.
    // Unturned, the glass stands upright, 0.1 wide and 2 high, so rotation 0 sends a horizontal
    // ray straight back.
    engine::GameObject& mirror(const std::string& name, Vec2 at, float rotation) {
        engine::BoxCollider2D& glass = box(name, at, {0.1f, 2.0f}, "guong");
        glass.transform().setRotation(rotation);
        return glass.gameObject();
    }
    // The box is one unit wide, so a ray along an axis stops 0.5 short of the centre: a wall at x
    // = 8 is hit at 7.5.
    engine::GameObject& wall(const std::string& name, Vec2 at, const std::string& tag = "Untagged") {
        return box(name, at, {1.0f, 1.0f}, tag).gameObject();
    }
    // The "pos" tag marks the box as a sensor for the rays, and the LightGate holds the lit state
    // that the tests read.
    LightGate& sensor(const std::string& name, Vec2 at) {
        return wall(name, at, "pos").addComponent<LightGate>();
    }

    // Any ray component with `direction` and `cold` fields will do. The LineRenderer goes on the
    // same object, which is where `line` looks for it.
    template <typename T = LightEmitter>
    T& emitter(Vec2 at, Vec2 direction, bool cold = true) {
        engine::GameObject& object = engine.createObject("emitter");
        object.transform().setPosition(at);
        object.addComponent<engine::LineRenderer>();
        T& ray = object.addComponent<T>();
        ray.direction = direction;
        ray.cold = cold;
        return ray;
    }
    // The component's object must carry a LineRenderer, because the pointer is dereferenced
    // without a check.
    static const engine::LineRenderer& line(const engine::Component& c) { return *c.gameObject().getComponent<engine::LineRenderer>(); }
};

TEST_F(LightRays, AReflectedRayFollowsItsMirrorsToWhatItHits) {
    struct Case {
        int mirrors;
        const char* target;
        Vec2 end;  // where the line ends
    };
    // A mirror's face lies 0.05 off its centre line, so each bounce shifts the path by
    // 0.05·√2 across it.
    constexpr float kShift = 0.0707f;
    // With one mirror the ray at y = 0 meets the "/" face at x = 5 - 0.0707 = 4.929 and climbs to
    // the wall's underside at 8 - 0.5 = 7.5. With three, it climbs at 4.929 to the "\" face, whose
    // own offset cancels the first, so it runs left at y = 5. The last "/" face is met at x =
    // 0.0707, and the ray drops onto the top of the water at 2.5 + 0.5 = 3.
    const Case cases[] = {
        {0, "east wall", {7.5f, 0.0f}},
        {1, "north wall", {5.0f - kShift, 7.5f}},
        {3, "water", {kShift, 3.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mirrors);
        std::vector<engine::GameObject*> made;
        made.push_back(&wall("east wall", {8.0f, 0.0f}));
        engine::GameObject& water = wall("water", {0.0f, 2.5f}, "watter");
        auto& freezing = water.addComponent<TestWater>();
        made.push_back(&water);
        // The east wall stays in place behind this mirror, so a ray that failed to turn would end
        // there and show the wrong name.
        if (c.mirrors >= 1) made.push_back(&mirror("m1", {5.0f, 0.0f}, -45.0f));
        if (c.mirrors == 1) made.push_back(&wall("north wall", {5.0f, 8.0f}));
        if (c.mirrors == 3) {
            made.push_back(&mirror("m2", {5.0f, 5.0f}, 45.0f));
            made.push_back(&mirror("m3", {0.0f, 5.0f}, -45.0f));
        }
        LightEmitter& ray = emitter({0.0f, 0.0f}, {2.0f, 0.0f});  // any length of direction
        made.push_back(&ray.gameObject());
        engine.step();
        ASSERT_EQ(ray.lastEnd(), PathEnd::Hit);
        ASSERT_NE(ray.lastTarget(), nullptr);
        EXPECT_EQ(ray.lastTarget()->name(), c.target);
        const auto& points = line(ray).points;
        // The start, one point for each mirror and the final hit: three mirrors give five points.
        ASSERT_EQ(points.size(), static_cast<std::size_t>(c.mirrors + 2));
        // The counter includes the final hit, so it stands at 1 even when no mirror is involved.
        EXPECT_EQ(ray.currentReflections, c.mirrors + 1);
        EXPECT_TRUE(near(points.front(), {0.0f, 0.0f}));
        EXPECT_TRUE(near(points.back(), c.end, 0.01f)) << points.back().x << ", " << points.back().y;
        EXPECT_EQ(freezing.freezes, c.mirrors == 3 ? 1 : 0) << "only the final hit acts; mirrors do nothing";
        for (engine::GameObject* object : made) engine.destroy(object);
        engine.step();
    }
}

// The target carries both counters in every row, so only its tag and the ray's heat can decide
// which of them moves.
TEST_F(LightRays, HeatDecidesWhatFreezesAndWhatMelts) {
    struct Case {
        bool cold;
        const char* tag;
        int freezes;
        int melts;
    };
    const Case cases[] = {
        {true, "watter", 1, 0},
        {false, "watter", 0, 0},
        {false, "snow", 0, 1},
        {true, "snow", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.cold ? "cold on " : "hot on ") << c.tag);
        engine::LogCapture capture;
        engine::GameObject& target = wall("target", {4.0f, 0.0f}, c.tag);
        auto& water = target.addComponent<TestWater>();
        auto& snow = target.addComponent<TestSnow>();
        LightEmitter& ray = emitter({0.0f, 0.0f}, {1.0f, 0.0f}, c.cold);
        engine.step();
        EXPECT_EQ(water.freezes, c.freezes);
        EXPECT_EQ(snow.melts, c.melts);
        // The log line must come with an actual freeze, and not with a ray that merely touches
        // water or snow.
        EXPECT_EQ(capture.contains("Dong bang"), c.freezes > 0);
        engine.destroy(&target);
        engine.destroy(&ray.gameObject());
        engine.step();
    }

    // Water or snow without the component is left alone; snow with only the flag gets it set.
    wall("plain water", {4.0f, 0.0f}, "watter");
    emitter({0.0f, 0.0f}, {1.0f, 0.0f}, true);
    // Nothing is asserted here: the step only has to get through a hit on water that has no
    // component to call.
    engine.step();
    engine::GameObject& flagged = wall("flag snow", {0.0f, 4.0f}, "snow");
    auto& flag = flagged.addComponent<TestSnowFlagOnly>();
    // Shoots upwards, away from the cold emitter that is still running to the right.
    emitter({0.0f, 0.0f}, {0.0f, 1.0f}, false);
    engine.step();
    // The flag is set even though this component offers no operation to call.
    EXPECT_TRUE(flag.tanbang);
}

// The sensors sit above and below one mirror, so turning the mirror moves the light between them
// without touching the emitter.
TEST_F(LightRays, ALitSensorGoesDarkWhenTheRayLeavesIt) {
    LightGate& north = sensor("north sensor", {5.0f, 5.0f});
    LightGate& south = sensor("south sensor", {5.0f, -5.0f});
    wall("south wall", {5.0f, -8.0f});
    engine::GameObject& glass = mirror("mirror", {5.0f, 0.0f}, -45.0f);
    LightEmitter& ray = emitter({0.0f, 0.0f}, {1.0f, 0.0f});
    engine.step();
    EXPECT_TRUE(north.lit);

    struct Turn {
        float rotation;
        const char* why;
        bool north, south;
    };
    // At -45° the glass is "/" and sends the ray up to the north sensor; at 45° it is "\" and
    // sends it down to the south one. At 0° the ray returns along y = 0 and leaves both dark. The
    // rows build on each other: each starts from the state the last one left, so their order
    // matters.
    const Turn turns[] = {
        {45.0f, "onto the other sensor: the first goes dark", false, true},
        {-45.0f, "back", true, false},
        {0.0f, "back past the emitter into nothing", false, false},
        {-45.0f, "lit again", true, false},
    };
    for (const Turn& turn : turns) {
        SCOPED_TRACE(turn.why);
        glass.transform().setRotation(turn.rotation);
        engine.step();  // in the same frame
        EXPECT_EQ(north.lit, turn.north);
        EXPECT_EQ(south.lit, turn.south);
    }

    // Something in the way: the ray ends on a character, the sensor goes dark.
    box("fire", {5.0f, 2.5f}, {0.6f, 1.0f}, "Player", RigidbodyType2D::Kinematic);
    engine.step();
    // The character spans x from 4.7 to 5.3, which covers the reflected ray at about 4.93, and
    // stands below the sensor's underside at 4.5.
    EXPECT_EQ(ray.lastTarget()->name(), "fire");
    EXPECT_FALSE(north.lit);
}

// A path is cast once and replayed while nothing can have changed it; each kind of change
// must make the next frame's path follow the world again. The ray goes right, up off a "/"
// mirror at (5, 0) and ends on the north wall.
TEST_F(LightRays, AReplayedPathFollowsEveryChangeThatCrossesIt) {
    using Change = std::function<engine::GameObject*(engine::GameObject& glass, engine::GameObject& north)>;
    struct Case {
        const char* change;
        Change apply;        // returns what it added, if anything
        const char* target;  // null: a miss
        bool movesAway;      // the added body then leaves: the path reaches the wall again
    };
    // Before a change the ray climbs at x of about 4.93 from the mirror to y = 7.5. The added
    // bodies are centred on x = 5 between those heights, so each one cuts the path. Turning the
    // mirror sends the ray down to the south wall instead, while removing or hiding the north wall
    // leaves nothing to hit.
    const Case cases[] = {
        {"a kinematic body moved into the path",
         [&](auto&, auto&) {
             return &box("lift", {5.0f, 3.0f}, {1.0f, 0.3f}, "Untagged", RigidbodyType2D::Kinematic).gameObject();
         },
         "lift", true},
        {"a body resting on the path",
         [&](auto&, auto&) {
             auto& crate = box("crate", {5.0f, 3.0f}, {0.5f, 0.5f}, "box", RigidbodyType2D::Dynamic);
             // Without this the dynamic crate would fall, and its place on the path would depend
             // on how many frames had run.
             crate.getComponent<engine::Rigidbody2D>()->gravityScale = 0.0f;
             return &crate.gameObject();
         },
         "crate", true},
        {"the mirror turned",
         [](auto& glass, auto&) {
             // From "/" to "\": the same incoming ray now leaves downwards.
             glass.transform().setRotation(45.0f);
             return nullptr;
         },
         "south wall", false},
        {"the wall destroyed",
         [&](auto&, auto& north) {
             engine.destroy(&north);
             return nullptr;
         },
         nullptr, false},
        {"a still wall added", [&](auto&, auto&) { return &wall("new wall", {5.0f, 4.0f}); }, "new wall", false},
        {"the wall's layer ignored by rays",
         [](auto&, auto& north) {
             // The wall stays in the scene with its collider; only its visibility to ray casts
             // changes.
             north.setLayer(engine::physics::kIgnoreRaycastLayer);
             return nullptr;
         },
         nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Held through a Ref because one of the changes destroys this wall, yet the clean-up at
        // the end of the row looks at it again.
        engine::Ref<engine::GameObject> north = &wall("north wall", {5.0f, 8.0f});
        engine::GameObject& south = wall("south wall", {5.0f, -8.0f});
        engine::GameObject& glass = mirror("mirror", {5.0f, 0.0f}, -45.0f);
        LightEmitter& ray = emitter({0.0f, 0.0f}, {1.0f, 0.0f});
        // More than one frame, so that the path has been replayed, and not just cast, by the time
        // the change comes.
        engine.runFrames(3);
        ASSERT_EQ(ray.lastTarget(), north.get());
        engine::Ref<engine::GameObject> added = c.apply(glass, *north);
        engine.runFrames(2);
        if (c.target) {
            ASSERT_NE(ray.lastTarget(), nullptr);
            EXPECT_EQ(ray.lastTarget()->name(), c.target);
        } else {
            EXPECT_EQ(ray.lastEnd(), PathEnd::Miss);
        }
        if (c.movesAway) {
            // Moves the body sideways out of the path by its transform, so a leaving body must be
            // noticed as well as an arriving one.
            added->transform().setPosition({20.0f, 3.0f});
            engine.runFrames(2);
            EXPECT_EQ(ray.lastTarget(), north.get()) << "the body has gone: the path reaches the wall again";
        }
        // Entries can be null: several changes add nothing, and one has already removed the north
        // wall.
        for (engine::GameObject* object : {north.get(), added.get(), &south, &glass, &ray.gameObject()}) {
            if (object) engine.destroy(object);
        }
        engine.step();
    }
}

// What an unchanged path does is done every frame, as if it were cast anew.
TEST_F(LightRays, AReplayedPathDrawsAndActsEveryFrame) {
    engine::GameObject& water = wall("water", {5.0f, 0.0f}, "watter");
    auto& freezing = water.addComponent<TestWater>();
    ReflectingEmitter& cold = emitter<ReflectingEmitter>({0.0f, 0.0f}, {1.0f, 0.0f}, true);
    LightGate& lamp = sensor("sensor", {0.0f, 6.0f});
    LightEmitter& lighting = emitter({0.0f, 3.0f}, {0.0f, 1.0f});
    engine.runFrames(4);
    // One freeze for each of the four frames, though nothing in the scene moved.
    EXPECT_EQ(freezing.freezes, 4);
    // Wipes the results by hand. If a replay skipped its effects because the path is unchanged,
    // the sensor would stay dark and the line empty.
    lamp.lit = false;
    cold.gameObject().getComponent<engine::LineRenderer>()->points.clear();
    engine.step();
    EXPECT_TRUE(lamp.lit);
    EXPECT_EQ(line(cold).points.size(), 2u);
    EXPECT_EQ(lighting.lastTarget(), &lamp.gameObject());
    EXPECT_EQ(freezing.freezes, 5);
}

// The level's own water and snow, reached through their registered operation names.
TEST_F(LightRays, RaysStartTheLevelsFreezingAndMelting) {
    engine::GameObject& pool = wall("pool", {4.0f, 0.0f}, "watter");
    auto& water = pool.addComponent<FreezingWater>();
    // The pool gets a snow object of its own, as a child, since this test runs the real component.
    water.snow = &engine.createObject("snow block", &pool);
    emitter({0.0f, 0.0f}, {1.0f, 0.0f}, true);
    engine::GameObject& drift = wall("drift", {0.0f, 4.0f}, "snow");
    auto& snow = drift.addComponent<MeltingSnow>();
    engine::GameObject& beamObject = engine.createObject("beam");
    beamObject.addComponent<engine::LineRenderer>();
    auto& beam = beamObject.addComponent<StraightBeam>();
    // The beam points upwards, from (0, 1) through (0, 2), to the snow at (0, 4); it has to be hot
    // to melt it.
    beam.hot = true;
    beam.from = &marker("from", {0.0f, 1.0f});
    beam.towards = &marker("towards", {0.0f, 2.0f});
    engine.step();
    // Accepts either stage, in progress or already finished with the object switched off, so the
    // check does not depend on how long the change takes.
    EXPECT_TRUE(water.freezing || !pool.activeSelf());
    EXPECT_TRUE(snow.melting || !drift.activeSelf());
}

// Every box here is a trigger, the pool included, so it is the tag and not the trigger flag that
// decides where the ray stops.
TEST_F(LightRays, TriggersThatLightDoesNotActOnLetItThrough) {
    box("key", {2.0f, 0.0f}, {0.7f, 0.7f}, "KeyFire", std::nullopt, true);
    box("hint zone", {3.0f, 0.0f}, {1.5f, 3.0f}, "Untagged", std::nullopt, true);
    engine::GameObject& pool = box("pool", {6.0f, 0.0f}, {1.0f, 1.0f}, "watter", std::nullopt, true).gameObject();
    LightEmitter& ray = emitter({0.0f, 0.0f}, {1.0f, 0.0f});
    engine.step();
    EXPECT_EQ(ray.lastTarget(), &pool);
    // The pool's left side, 6 - 0.5; the key at 2 and the zone around 3 add no point at the end of
    // the line.
    EXPECT_TRUE(near(line(ray).points.back(), {5.5f, 0.0f}));
}

// The facing sides lie at x = -1.95 and 1.95 and the ray meets them squarely, so only the limit
// can end the path.
TEST_F(LightRays, TwoFacingMirrorsStopAtTheReflectionLimit) {
    mirror("left", {-2.0f, 0.0f}, 0.0f);
    mirror("right", {2.0f, 0.0f}, 0.0f);
    LightEmitter& ray = emitter({0.0f, 0.0f}, {1.0f, 0.0f});
    engine.step();
    EXPECT_EQ(ray.lastEnd(), PathEnd::Cut);
    EXPECT_EQ(line(ray).points.size(), 12u) << "the start and 11 hit points";

    // Far more bounces than could be stored. The changed limit must also take effect on the next
    // frame, although nothing in the scene has moved.
    ray.maxReflections = 2'000'000'000;  // held to the cap
    engine.step();
    // The same sum as before: the start, one point per allowed reflection and the hit at which the
    // path is cut.
    EXPECT_EQ(line(ray).points.size(), static_cast<std::size_t>(ReflectedRay::kReflectionCap + 2));
}

TEST_F(LightRays, RaysWithoutADirectionAreMisses) {
    // A zero direction: the line is the start point twice, nothing is cast.
    LightEmitter& still = emitter({0.0f, 0.0f}, {0.0f, 0.0f});
    // A miss draws the line 999 units along the direction.
    LightEmitter& free = emitter({0.0f, 20.0f}, {0.0f, 3.0f});
    // A beam whose two points coincide.
    engine::GameObject& beamObject = engine.createObject("beam");
    beamObject.addComponent<engine::LineRenderer>();
    auto& beam = beamObject.addComponent<StraightBeam>();
    beam.from = &marker("from", {0.0f, -5.0f});
    beam.towards = &marker("towards", {0.0f, -5.0f});
    // Just above the beam's start, so a beam that made up an upward direction from two equal
    // points would hit it and move its end.
    wall("near", {0.0f, -4.0f});
    engine.runFrames(2);
    EXPECT_EQ(still.lastEnd(), PathEnd::Miss);
    ASSERT_EQ(line(still).points.size(), 2u);
    EXPECT_TRUE(near(line(still).points[1], {0.0f, 0.0f}));
    // The direction (0, 3) is normalised first: 20 + 999 = 1019, where using its length of 3 would
    // give 3017.
    EXPECT_TRUE(near(line(free).points[1], {0.0f, 1019.0f}, 1e-2f));
    EXPECT_TRUE(near(line(beam).points[1], {0.0f, 0.0f})) << "no hit: the end stays where it was";
}

// Three separate emitters share the scene: one hits water directly, one is turned away by a
// mirror, and one ends on a sensor.
TEST_F(LightRays, ReflectRaysActsOnEveryCastAndDrivesNoSensor) {
    engine::GameObject& water = wall("water", {5.0f, 0.0f}, "watter");
    auto& freezing = water.addComponent<TestWater>();
    ReflectingEmitter& cold = emitter<ReflectingEmitter>({0.0f, 0.0f}, {1.0f, 0.0f}, true);
    engine::GameObject& snow = wall("snow", {5.0f, 10.0f}, "snow");
    auto& melting = snow.addComponent<TestSnow>();
    mirror("m", {0.0f, 10.0f}, -45.0f);
    emitter<ReflectingEmitter>({-5.0f, 10.0f}, {1.0f, 0.0f}, false);
    LightGate& lamp = sensor("sensor", {0.0f, -5.0f});
    emitter<ReflectingEmitter>({0.0f, -10.0f}, {0.0f, 1.0f}, true);
    engine.step();
    EXPECT_EQ(freezing.freezes, 1);
    EXPECT_EQ(melting.melts, 0) << "the mirror turns this one up, away from the snow";
    // The snow lies straight behind the mirror, so it would melt if the ray passed through.
    EXPECT_FALSE(lamp.lit);
    EXPECT_EQ(cold.lastTarget(), &water);
}

// The beam lies on the x axis and the aim point is above the mirror, so the second segment leaves
// upwards towards the sensor.
TEST_F(LightRays, TheTwoSegmentBeamShowsItsSecondLineOnlyOffAMirror) {
    engine::GameObject& beamObject = engine.createObject("beam");
    beamObject.transform().setPosition({-1.0f, 0.0f});
    beamObject.addComponent<engine::LineRenderer>();
    auto& beam = beamObject.addComponent<TwoSegmentBeam>();
    engine::GameObject& secondObject = engine.createObject("second line");
    auto& secondLine = secondObject.addComponent<engine::LineRenderer>();
    beam.second = &secondLine;
    beam.from = &marker("from", {0.0f, 0.0f});
    beam.towards = &marker("towards", {1.0f, 0.0f});
    beam.aim = &marker("aim", {5.0f, 10.0f});
    engine::GameObject& glass = mirror("mirror", {5.0f, 0.0f}, -45.0f);
    sensor("sensor", {5.0f, 8.0f});
    engine::GameObject& door = engine.createObject("door 2");
    beam.gate2 = &door;
    beam.gate2Open = &marker("open", {0.0f, 3.0f});
    beam.gate2Rest = &marker("rest", {0.0f, 0.0f});
    engine.runFrames(2);
    EXPECT_TRUE(beam.secondShown);
    EXPECT_TRUE(secondLine.enabled());
    EXPECT_FALSE(beam.move);
    // Only the second segment reached the sensor, so only the second gate's flag is set.
    EXPECT_TRUE(beam.move2);
    // The line is drawn from the beam's own object at x = -1, while `from` and `towards` give the
    // direction.
    EXPECT_TRUE(near(beam.gameObject().getComponent<engine::LineRenderer>()->points[0], {-1.0f, 0.0f}));
    // The second line starts 0.03 left of and above the hit point on the mirror's face at (4.929,
    // 0).
    EXPECT_TRUE(near(secondLine.points[0], {4.929f - 0.03f, 0.03f}, 0.01f));
    EXPECT_NEAR(secondLine.points[1].y, 7.5f, 1e-3f);
    // The segment heads for the aim point and not along the mirror's true reflection. From (4.899,
    // 0.03) towards (5, 10), x grows by about 0.101 · 7.47 / 9.97 = 0.076 by the sensor's
    // underside at y = 7.5, which gives 4.975; a true reflection would stay at 4.899.
    EXPECT_NEAR(secondLine.points[1].x, 4.975f, 0.01f);
    // Gives the door time to travel from its rest marker to the open one, three units up.
    engine.runFrames(200);
    EXPECT_TRUE(near(door.transform().position(), {0.0f, 3.0f}));

    // Only the tag changes. The box still blocks the first segment but no longer starts a second.
    glass.setTag("Untagged");  // now an ordinary wall
    engine.runFrames(2);
    EXPECT_FALSE(beam.secondShown);
    EXPECT_FALSE(secondLine.enabled());
    EXPECT_TRUE(beam.move2) << "kept from the last frame the second segment hit";
}

TEST_F(LightRays, UnlimitedBeamsReachAThousandUnits) {
    for (float distance : {999.0f, 1001.0f}) {
        SCOPED_TRACE(distance);
        // The box is one unit wide, so the extra 0.5 puts its near side exactly at the distance
        // under test: 999 is within reach, 1001 is not.
        engine::GameObject& target = wall("far water", {distance + 0.5f, 0.0f}, "watter");
        auto& water = target.addComponent<TestWater>();
        engine::GameObject& beamObject = engine.createObject("beam");
        beamObject.addComponent<engine::LineRenderer>();
        auto& beam = beamObject.addComponent<StraightBeam>();
        beam.from = &marker("from", {0.0f, 0.0f});
        beam.towards = &marker("towards", {1.0f, 0.0f});
        engine.step();
        EXPECT_EQ(water.freezes, distance < 1000.0f ? 1 : 0);
        // The 999 target has to go before the second round, or it would stand in front of the one
        // at 1001.
        engine.destroy(&target);
        engine.destroy(&beamObject);
        engine.step();
    }
}

}  // namespace
}  // namespace game
