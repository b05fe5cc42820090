// Physics layer costs against raw Box2D on identical worlds, in the same run:
//   LevelStep      - one physics step of a typical level (about 150 static tiles, 2 walking
//                    characters, 20 boxes, 8 moving kinematic platforms, 30 coin sensors,
//                    contact listener components; the raw world has the listener and the
//                    touching-contact walk a raw game needs for the same calls); counters
//                    wrapper_us, raw_us, ratio (target <= 1.3) and allocs_per_step (target 0);
//                    box2d_in_wrapper_us and box2d_raw_us are Box2D's own step time in each
//                    (averaged), so wrapper_us - box2d_in_wrapper_us is the wrapper's share.
//   ShortRays      - 100 rays of 20 units through that level; ratio target <= 1.2.
//   MirrorBounce   - a 100-unit ray reflected by 5 mirrors (6 casts); ratio target <= 1.2.
//   SleepingVsAwake - stepping 100 resting boxes asleep and kept awake; counter
//                    awake_over_asleep (contact calls go on while asleep; the solver stops).
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/capsule_collider2d.hpp"
#include "engine/physics/collision2d.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody2d.hpp"

#include "allocation_counter.hpp"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {

using engine::Vec2;
using Clock = std::chrono::steady_clock;
// Simulated seconds per physics step, shared by both worlds and by the motion functions, which
// turn a step index into time: step 50 is t = 1.0 s.
constexpr float kStep = 0.02f;

// --- the level, described once and built twice ------------------------------------------

enum class Kind { Static, Sensor, Dynamic, Kinematic, Character };

// Size holds full extents, so builders that talk to Box2D halve it. For a Character it is the
// width and total height of the capsule.
struct Piece {
    Kind kind;
    Vec2 position;
    Vec2 size;
    float angle = 0.0f;  // degrees
};

// The order of the list matters: both builders collect characters and platforms as they walk it,
// and a platform's place in that collection sets the phase of its motion.
std::vector<Piece> makeLevel() {
    std::vector<Piece> level;
    for (int i = 0; i < 100; ++i) level.push_back({Kind::Static, {static_cast<float>(i), 0.0f}, {1.0f, 1.0f}});
    for (int i = 0; i < 50; ++i) {
        // Ledges of five tiles with a gap of five between them: i / 5 picks the ledge and i % 5
        // the tile in it. For i = 7, x = 5 + 10 + 2 = 17 and y = 5 + 1 = 6.
        float x = 5.0f + static_cast<float>((i / 5) * 10 + i % 5);
        level.push_back({Kind::Static, {x, 5.0f + static_cast<float>(i % 3)}, {1.0f, 1.0f}});
    }
    for (int i = 0; i < 30; ++i) level.push_back({Kind::Sensor, {3.0f + 3.0f * static_cast<float>(i), 1.2f}, {0.5f, 0.5f}});
    for (int i = 0; i < 20; ++i) {
        // Floor tiles reach up to y = 0.5 and a box is 0.8 high, so its resting centre is 0.9.
        // Starting at 1 or 2, the boxes drop a little during the warm-up and then lie on the
        // floor.
        float x = 4.0f + 4.7f * static_cast<float>(i);
        level.push_back({Kind::Dynamic, {x, 1.0f + 1.0f * static_cast<float>(i % 2)}, {0.8f, 0.8f}});
    }
    for (int i = 0; i < 8; ++i) {
        level.push_back({Kind::Kinematic, {10.0f + 11.0f * static_cast<float>(i), 9.0f}, {3.0f, 0.3f}});
    }
    level.push_back({Kind::Character, {12.0f, 1.2f}, {0.5f, 1.0f}});
    level.push_back({Kind::Character, {40.0f, 1.2f}, {0.5f, 1.0f}});
    // Mirrors far above the level: / \ \ / around a square path.
    level.push_back({Kind::Static, {10.0f, 200.0f}, {0.2f, 3.0f}, -45.0f});
    // A ray entering from the left at y = 200 turns up at (10, 200), right at (10, 210), down at
    // (20, 210), right at (20, 200) and up again at (30, 200), after which nothing is in its way.
    // Moving or turning one mirror breaks the path for the ones after it.
    level.push_back({Kind::Static, {10.0f, 210.0f}, {0.2f, 3.0f}, -45.0f});
    level.push_back({Kind::Static, {20.0f, 210.0f}, {0.2f, 3.0f}, 45.0f});
    level.push_back({Kind::Static, {20.0f, 200.0f}, {0.2f, 3.0f}, 45.0f});
    level.push_back({Kind::Static, {30.0f, 200.0f}, {0.2f, 3.0f}, -45.0f});
    return level;
}

// Walks at 3 units per second and turns round when sin(t / 2) changes sign, about every 6.28 s or
// 314 steps. The vertical speed is handed back as it came, so gravity and landings still act on a
// body whose velocity is set before each step.
Vec2 characterVelocity(int step, float currentY) {
    float t = static_cast<float>(step) * kStep;
    return {std::sin(t * 0.5f) >= 0.0f ? 3.0f : -3.0f, currentY};
}
// The index shifts the phase, so the platforms don't move in unison. Both worlds must pass the
// same step and index for a platform, or the two levels drift apart.
Vec2 platformVelocity(int step, int index) {
    float t = static_cast<float>(step) * kStep;
    return {2.0f * std::sin(t + static_cast<float>(index)), std::cos(0.7f * t + static_cast<float>(index))};
}

// Counts what a game listener would react to; a character's also reads the contact points
// (its ground test), the others only look at what touched them.
class Listener final : public engine::Component {
public:
    // Characters are built with true; boxes and sensors keep the default and skip the contact
    // points.
    explicit Listener(bool readsPoints = false) : m_readsPoints(readsPoints) {}
    void onTriggerEnter(engine::Collider2D&) override { ++calls; }
    void onTriggerStay(engine::Collider2D&) override { ++calls; }
    void onTriggerExit(engine::Collider2D&) override { ++calls; }
    void onCollisionEnter(const engine::Collision2D& c) override { note(c); }
    void onCollisionStay(const engine::Collision2D& c) override { note(c); }
    void onCollisionExit(const engine::Collision2D&) override { ++calls; }
    long long calls = 0;

private:
    // Shared by enter and stay. The count goes up by one for the call itself, and for a character
    // by one more per contact point that faces upward.
    void note(const engine::Collision2D& c) {
        ++calls;
        if (!m_readsPoints) return;
        // For a unit normal, y above 0.5 means a surface tilted less than 60 degrees from level,
        // so walls and ceilings don't count as ground.
        for (const engine::ContactPoint2D& point : c.contacts()) calls += point.normal.y > 0.5f ? 1 : 0;
    }
    bool m_readsPoints;
};

class WrapperLevel {
public:
    // The world reference is bound from m_engine in the initializer list, which works because
    // m_engine is declared before it and is therefore already constructed.
    explicit WrapperLevel(const std::vector<Piece>& level) : world(engine::PhysicsWorld::of(m_engine)) {
        for (const Piece& piece : level) {
            engine::GameObject& object = m_engine.createObject("piece");
            object.transform().setPosition({piece.position.x, piece.position.y, 0.0f});
            object.transform().setRotation(piece.angle);
            if (piece.kind == Kind::Character) {
                auto& body = object.addComponent<engine::Rigidbody2D>();
                body.fixedRotation = true;
                object.addComponent<engine::CapsuleCollider2D>().size = piece.size;
                object.addComponent<Listener>(true);
                // A non-owning pointer, used by drive() before the steps that follow, so the
                // object must stay alive as long as this level does.
                characters.push_back(&body);
                continue;
            }
            if (piece.kind == Kind::Dynamic || piece.kind == Kind::Kinematic) {
                auto& body = object.addComponent<engine::Rigidbody2D>();
                if (piece.kind == Kind::Kinematic) {
                    body.bodyType = engine::RigidbodyType2D::Kinematic;
                    platforms.push_back(&body);
                }
            }
            auto& box = object.addComponent<engine::BoxCollider2D>();
            box.size = piece.size;
            box.isTrigger = piece.kind == Kind::Sensor;
            // Static tiles, mirrors and platforms get no listener of their own; a touch between a
            // box and a tile is reported to the box's listener.
            if (piece.kind == Kind::Sensor || piece.kind == Kind::Dynamic) object.addComponent<Listener>();
        }
        world.syncTransforms();
    }

    void drive(int step) {
        // The body's current vertical speed is read back and passed through, so only the
        // horizontal part is overridden.
        for (engine::Rigidbody2D* character : characters) character->setVelocity(characterVelocity(step, character->velocity().y));
        for (std::size_t i = 0; i < platforms.size(); ++i) platforms[i]->setVelocity(platformVelocity(step, static_cast<int>(i)));
    }
    // Steps the physics world directly instead of the whole engine frame, which keeps other
    // systems out of the comparison with b2World::Step.
    void step() { world.step(kStep); }

private:
    // Has to stay above the world reference: members are initialized in declaration order, and
    // world is obtained from this engine.
    engine::Engine m_engine;

public:
    engine::PhysicsWorld& world;
    std::vector<engine::Rigidbody2D*> characters;
    std::vector<engine::Rigidbody2D*> platforms;
};

// What a game on raw Box2D attaches to get the same callbacks: begin/end from the contact
// listener, and a walk over the touching contacts after each step for the "stay" calls.
class RawListener final : public b2ContactListener {
public:
    void BeginContact(b2Contact* contact) override { note(contact); }
    void EndContact(b2Contact* contact) override { note(contact); }
    void note(b2Contact* contact) {
        ++calls;
        if (!contact->GetFixtureA()->IsSensor() && !contact->GetFixtureB()->IsSensor()) {
            b2WorldManifold manifold;
            contact->GetWorldManifold(&manifold);
            sum += manifold.normal.y;
        }
    }
    long long calls = 0;
    float sum = 0.0f;
};

class RawLevel {
public:
    // Repeats the wrapper's level body by body and in the same order, so that a difference in time
    // comes from the layer and not from a different scene.
    explicit RawLevel(const std::vector<Piece>& level) : world(b2Vec2(0.0f, -9.81f)) {
        world.SetContactListener(&listener);
        for (const Piece& piece : level) {
            b2BodyDef def;
            def.position.Set(piece.position.x, piece.position.y);
            def.angle = piece.angle * engine::kDegToRad;
            // A b2BodyDef starts out static, so tiles, mirrors and sensors need no assignment
            // here.
            if (piece.kind == Kind::Dynamic || piece.kind == Kind::Character) def.type = b2_dynamicBody;
            if (piece.kind == Kind::Kinematic) def.type = b2_kinematicBody;
            def.fixedRotation = piece.kind == Kind::Character;
            b2Body* body = world.CreateBody(&def);
            b2FixtureDef fixture;
            // Density and friction are set explicitly because Box2D's own defaults are 0 and 0.2.
            fixture.density = 1.0f;
            fixture.friction = 0.4f;
            fixture.isSensor = piece.kind == Kind::Sensor;
            if (piece.kind == Kind::Character) {
                // The same three shapes the capsule collider makes.
                float radius = piece.size.x * 0.5f;
                // Half the height of the straight middle part. For a 0.5 by 1.0 character, radius
                // is 0.25 and half is 0.25: circles centred at y = -0.25 and 0.25 with a 0.5 by
                // 0.5 box between them, 1.0 high in all. The height must exceed the width, or the
                // middle box has no area.
                float half = piece.size.y * 0.5f - radius;
                for (float sign : {-1.0f, 1.0f}) {
                    b2CircleShape end;
                    end.m_p.Set(0.0f, sign * half);
                    end.m_radius = radius;
                    // Pointing at a local shape is fine, since CreateFixture clones it before
                    // returning.
                    fixture.shape = &end;
                    body->CreateFixture(&fixture);
                }
                b2PolygonShape middle;
                middle.SetAsBox(radius, half);
                fixture.shape = &middle;
                body->CreateFixture(&fixture);
                characters.push_back(body);
                continue;
            }
            b2PolygonShape box;
            box.SetAsBox(piece.size.x * 0.5f, piece.size.y * 0.5f);
            fixture.shape = &box;
            body->CreateFixture(&fixture);
            if (piece.kind == Kind::Kinematic) platforms.push_back(body);
        }
    }

    void drive(int step) {
        for (b2Body* character : characters) {
            Vec2 v = characterVelocity(step, character->GetLinearVelocity().y);
            character->SetLinearVelocity({v.x, v.y});
        }
        for (std::size_t i = 0; i < platforms.size(); ++i) {
            Vec2 v = platformVelocity(step, static_cast<int>(i));
            platforms[i]->SetLinearVelocity({v.x, v.y});
        }
    }
    void step() {
        // The two counts are velocity and position iterations. More of either makes Box2D's share
        // of the step larger and so changes the ratio.
        world.Step(kStep, 8, 3);
        for (b2Contact* contact = world.GetContactList(); contact; contact = contact->GetNext()) {
            // The contact list also holds pairs whose bounding boxes overlap without the shapes
            // meeting, hence the test. A pair that began touching in this step is noted twice,
            // once by BeginContact and once here.
            if (contact->IsTouching()) listener.note(contact);  // one stay call per touching pair
        }
    }

    // Declared before the world, so it is destroyed after it; the world keeps a bare pointer to
    // this listener.
    RawListener listener;
    b2World world;
    std::vector<b2Body*> characters;
    std::vector<b2Body*> platforms;
};

// Holds both levels in lockstep: they are built from one list and driven by one step counter. The
// warm-up of 150 steps, 3 s of simulated time, lets the boxes land before a benchmark measures.
struct Worlds {
    Worlds() : level(makeLevel()), wrapper(level), raw(level) {
        engine::log::setConsoleLevel(engine::LogLevel::Warning);
        for (int i = 0; i < kWarmUpSteps; ++i) advance();
    }
    // Velocities are set before the step that uses them, and the counter moves on after both
    // worlds have used it. LevelStep repeats this order by hand in order to time the parts.
    void advance() {
        wrapper.drive(stepIndex);
        wrapper.step();
        raw.drive(stepIndex);
        raw.step();
        ++stepIndex;
    }
    static constexpr int kWarmUpSteps = 150;
    // Must come before the two levels, whose constructors read it.
    std::vector<Piece> level;
    WrapperLevel wrapper;
    RawLevel raw;
    int stepIndex = 0;
};

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Takes total seconds and reports microseconds per unit of work. With 10 iterations of 100 rays
// and 0.002 s in total, n is 1000 and the result is 2 us per ray. The ratio needs no n, as it
// would cancel out.
void report(benchmark::State& state, double wrapper, double raw, double perIterationUnits) {
    double n = static_cast<double>(state.iterations()) * perIterationUnits;
    state.counters["wrapper_us"] = 1e6 * wrapper / n;
    state.counters["raw_us"] = 1e6 * raw / n;
    state.counters["ratio"] = raw > 0.0 ? wrapper / raw : 0.0;
}

void LevelStep(benchmark::State& state) {
    Worlds worlds;
    double wrapper = 0.0;
    double raw = 0.0;
    double box2dInWrapper = 0.0;
    double box2dRaw = 0.0;
    long long allocations = 0;
    for (auto _ : state) {
        // Driving stays outside both the timed span and the allocation scope, here and for the raw
        // world, so that the step alone is measured.
        worlds.wrapper.drive(worlds.stepIndex);
        heap::AllocationScope scope;
        Clock::time_point t0 = Clock::now();
        worlds.wrapper.step();
        Clock::time_point t1 = Clock::now();
        // Read after t1, so the count isn't part of the timed span, and before the raw world runs,
        // so that its allocations don't enter the sum.
        allocations += static_cast<long long>(scope.count());
        worlds.raw.drive(worlds.stepIndex);
        Clock::time_point t2 = Clock::now();
        worlds.raw.step();
        Clock::time_point t3 = Clock::now();
        ++worlds.stepIndex;
        wrapper += seconds(t1 - t0);
        raw += seconds(t3 - t2);
        // Box2D's own timing of each step (milliseconds), read outside the timed spans.
        box2dInWrapper += worlds.wrapper.world.nativeWorld().GetProfile().step;
        box2dRaw += worlds.raw.world.GetProfile().step;
        // The benchmark's own time column shows the wrapper's step; the raw step appears in the
        // counters.
        state.SetIterationTime(seconds(t1 - t0));
    }
    report(state, wrapper, raw, 1.0);
    const double steps = static_cast<double>(state.iterations());
    // These sums are in milliseconds, hence 1e3 where the totals in seconds need 1e6.
    state.counters["box2d_in_wrapper_us"] = 1e3 * box2dInWrapper / steps;
    state.counters["box2d_raw_us"] = 1e3 * box2dRaw / steps;
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / steps;
}
BENCHMARK(LevelStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Closest hit through b2World::RayCast, as a game on raw Box2D would write it.
struct ClosestHit final : b2RayCastCallback {
    // Box2D reports fixtures in no particular order. Returning the fraction cuts the ray off at
    // this hit, so a later report can only be nearer, and the last one stored is the closest.
    // Returning 1 would leave the ray uncut and could end with a farther hit.
    float ReportFixture(b2Fixture* fixture, const b2Vec2& p, const b2Vec2& n, float fraction) override {
        hit = fixture;
        point = p;
        normal = n;
        return fraction;
    }
    // Stays null when the ray meets nothing, which the callers use as their miss test.
    b2Fixture* hit = nullptr;
    b2Vec2 point{0.0f, 0.0f};
    b2Vec2 normal{0.0f, 0.0f};
};

struct Ray {
    Vec2 origin;
    Vec2 direction;
};

std::vector<Ray> makeRays() {
    std::vector<Ray> rays;
    // A fixed seed gives the same 100 rays on each run, so results can be compared between runs.
    std::uint32_t seed = 12345u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // Drops the low 8 bits and divides the remaining 24 by 2^24, giving a value in [0, 1). A
        // float holds 24 bits exactly, so rounding can't push it up to 1.
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 100; ++i) {
        float angle = next() * 2.0f * engine::kPi;
        // Origins lie at x from 0 to 100 and y from 0.6 to 8.6, just above the floor's top at 0.5.
        // The direction has unit length, which the raw cast relies on when it multiplies by 20 to
        // find its end point.
        rays.push_back({{next() * 100.0f, 0.6f + next() * 8.0f}, {std::cos(angle), std::sin(angle)}});
    }
    return rays;
}

// Neither world is stepped inside the loop, so all iterations cast the same rays into the same
// settled level.
void ShortRays(benchmark::State& state) {
    Worlds worlds;
    const std::vector<Ray> rays = makeRays();
    double wrapper = 0.0;
    double raw = 0.0;
    int hitsWrapper = 0;
    int hitsRaw = 0;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        for (const Ray& ray : rays) {
            engine::RaycastHit2D hit = worlds.wrapper.world.raycast(ray.origin, ray.direction, 20.0f);
            hitsWrapper += hit ? 1 : 0;
        }
        Clock::time_point t1 = Clock::now();
        for (const Ray& ray : rays) {
            ClosestHit callback;
            b2Vec2 p1{ray.origin.x, ray.origin.y};
            worlds.raw.world.RayCast(&callback, p1, p1 + 20.0f * b2Vec2(ray.direction.x, ray.direction.y));
            hitsRaw += callback.hit ? 1 : 0;
        }
        Clock::time_point t2 = Clock::now();
        wrapper += seconds(t1 - t0);
        raw += seconds(t2 - t1);
        state.SetIterationTime(seconds(t1 - t0));
    }
    // The 100 must equal the number of rays from makeRays(), or the per-ray times are wrong; the
    // ratio would not show it.
    report(state, wrapper, raw, 100.0);
    // Compares the totals of hits, a check that both sides did similar work; it doesn't compare
    // ray by ray.
    state.counters["hits_match"] = hitsWrapper == hitsRaw ? 1.0 : 0.0;
}
BENCHMARK(ShortRays)->UseManualTime()->Unit(benchmark::kMicrosecond);

void MirrorBounce(benchmark::State& state) {
    Worlds worlds;
    double wrapper = 0.0;
    double raw = 0.0;
    int castsWrapper = 0;
    int castsRaw = 0;
    // Five casts for the five mirrors and a sixth for the ray that leaves the last one.
    constexpr int kMaxCasts = 6;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        Vec2 origin{0.0f, 200.0f};
        Vec2 direction{1.0f, 0.0f};
        for (int cast = 0; cast < kMaxCasts; ++cast) {
            engine::RaycastHit2D hit = worlds.wrapper.world.raycast(origin, direction, 100.0f);
            ++castsWrapper;
            if (!hit) break;
            // Mirror reflection, d - 2(d.n)n. For d = (1, 0) and n = (-0.707, 0.707) the dot
            // product is -0.707, so d becomes (0, 1): a ray going right turns up.
            direction = direction - hit.normal * (2.0f * direction.dot(hit.normal));
            // Starts the next cast slightly off the surface, so that it doesn't begin on the
            // mirror it just left. At coordinates near 200 floats are about 0.000015 apart, so an
            // offset much smaller than this would be lost in rounding.
            origin = hit.point + direction * 0.0001f;
        }
        Clock::time_point t1 = Clock::now();
        b2Vec2 p{0.0f, 200.0f};
        b2Vec2 d{1.0f, 0.0f};
        for (int cast = 0; cast < kMaxCasts; ++cast) {
            ClosestHit callback;
            worlds.raw.world.RayCast(&callback, p, p + 100.0f * d);
            ++castsRaw;
            if (!callback.hit) break;
            d = d - 2.0f * b2Dot(d, callback.normal) * callback.normal;
            p = callback.point + 0.0001f * d;
        }
        Clock::time_point t2 = Clock::now();
        wrapper += seconds(t1 - t0);
        raw += seconds(t2 - t1);
        state.SetIterationTime(seconds(t1 - t0));
    }
    report(state, wrapper, raw, 1.0);
    // An average below 6 means that a ray missed one of the mirrors and the loop ended early.
    state.counters["casts"] = static_cast<double>(castsWrapper) / static_cast<double>(state.iterations());
    state.counters["casts_match"] = castsWrapper == castsRaw ? 1.0 : 0.0;
}
BENCHMARK(MirrorBounce)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 100 boxes in ten stacks on a floor, once left to fall asleep and once kept awake. The
// contact calls go on either way (stay is reported while bodies sleep); the solver's work
// is what sleeping saves.
class StackWorld {
public:
    explicit StackWorld(bool keepAwake) : world(engine::PhysicsWorld::of(m_engine)) {
        engine::GameObject& floor = m_engine.createObject("floor");
        floor.addComponent<engine::BoxCollider2D>().size = {60.0f, 1.0f};
        for (int stack = 0; stack < 10; ++stack) {
            for (int level = 0; level < 10; ++level) {
                engine::GameObject& box = m_engine.createObject("box");
                // Levels are 1 apart and boxes 0.95 high, so a stack starts with gaps of 0.05 that
                // close while it settles. Stacks stand 6 apart from x = -27 to 27 and don't touch.
                box.transform().setPosition({-27.0f + 6.0f * static_cast<float>(stack), 1.0f + static_cast<float>(level), 0.0f});
                auto& body = box.addComponent<engine::Rigidbody2D>();
                if (keepAwake) body.sleepMode = engine::RigidbodySleepMode2D::NeverSleep;
                box.addComponent<engine::BoxCollider2D>().size = {0.95f, 0.95f};
                box.addComponent<Listener>();
                bodies.push_back(&body);
            }
        }
        // Six simulated seconds for the stacks to settle. Box2D puts bodies to sleep after half a
        // second at rest, so those allowed to sleep have time to do so before timing starts.
        for (int i = 0; i < 300; ++i) world.step(kStep);
    }
    // Returns the average wall time of a step and leaves Box2D's own average in box2dSeconds,
    // which is reset here and so describes the latest call. The profile is in milliseconds, hence
    // the 1e-3. steps must be above zero.
    double secondsPerStep(int steps) {
        Clock::time_point start = Clock::now();
        box2dSeconds = 0.0;
        for (int i = 0; i < steps; ++i) {
            world.step(kStep);
            box2dSeconds += 1e-3 * world.nativeWorld().GetProfile().step;
        }
        box2dSeconds /= steps;
        return seconds(Clock::now() - start) / steps;
    }
    double box2dSeconds = 0.0;
    int sleeping() const {
        int count = 0;
        for (const engine::Rigidbody2D* body : bodies) count += body->isSleeping() ? 1 : 0;
        return count;
    }

private:
    // Declared before world for the same reason as in WrapperLevel.
    engine::Engine m_engine;

public:
    engine::PhysicsWorld& world;
    std::vector<engine::Rigidbody2D*> bodies;
};

void SleepingVsAwake(benchmark::State& state) {
    engine::log::setConsoleLevel(engine::LogLevel::Warning);
    // One engine at a time: each world is measured on its own, a block of steps per
    // iteration, alternating.
    constexpr int kBlock = 50;
    double asleep = 0.0;
    double awake = 0.0;
    int sleepingBodies = 0;
    double box2dAsleep = 0.0;
    double box2dAwake = 0.0;
    for (auto _ : state) {
        double a = 0.0;
        double b = 0.0;
        {
            // Building and settling happen in the constructor, outside the measured time. The
            // enclosing block destroys this engine before the next one is created, so results must
            // be copied out inside it.
            StackWorld world(false);
            a = world.secondsPerStep(kBlock);
            // Overwritten in each iteration, so the counter shows the last world's value, out of
            // 100 bodies.
            sleepingBodies = world.sleeping();
            box2dAsleep += world.box2dSeconds;
        }
        {
            StackWorld world(true);
            b = world.secondsPerStep(kBlock);
            box2dAwake += world.box2dSeconds;
        }
        asleep += a;
        awake += b;
        // Both values are already averages per step, so the reported time is one sleeping step
        // plus one awake step, not the whole block.
        state.SetIterationTime(a + b);
    }
    double n = static_cast<double>(state.iterations());
    state.counters["asleep_us"] = 1e6 * asleep / n;
    state.counters["awake_us"] = 1e6 * awake / n;
    state.counters["awake_over_asleep"] = asleep > 0.0 ? awake / asleep : 0.0;
    state.counters["bodies_asleep"] = sleepingBodies;
    state.counters["box2d_asleep_us"] = 1e6 * box2dAsleep / n;
    state.counters["box2d_awake_us"] = 1e6 * box2dAwake / n;
}
// The iteration count is fixed because one iteration runs 2 * (300 + 50) = 700 steps but reports
// the time of about two. Left to choose, the library would aim for a minimum reported time and
// repeat the costly setup far too often.
BENCHMARK(SleepingVsAwake)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace
