// Level mechanisms per frame. The level: the shipped Forest1 (both characters, the session
// manager, the camera), its fire character pacing the floor under the joystick, beside the
// pieces of a typical larger map (150 ground and ledge tiles, 20 boxes, 30 pickups, 8 moving
// platforms). Added to it: 4 light emitters whose rays climb a staircase of 6 mirrors each,
// and 2 counterweight elevator pairs, each with a loaded platform resting on its stop (so it
// tests its way down every frame) and rope links on the platforms and between the wheels.
// The two levels run in turns, one engine at a time, in the same process. Counters: with_us
// and without_us per frame, ratio (target <= 1.5), allocs_per_frame that the mechanisms add
// to the level's own (target 0) and level_allocs_per_frame, the level's own. `variant` 1 adds
// only the emitters, 2 only the elevators, 3 both.
#include "allocation_counter.hpp"

#include "game/characters/character_controller.hpp"
#include "game/game_components.hpp"
#include "game/mechanisms/elevators.hpp"
#include "game/mechanisms/light_rays.hpp"
#include "packages/joystick/virtual_joystick.hpp"
#include "packages/package_components.hpp"

#include "engine/anim/animation_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/engine_components.hpp"
#include "engine/io/level_builder.hpp"
#include "engine/io/resources.hpp"
#include "engine/io/scene_file.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/physics/tile_chains.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/store/key_value_store.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using engine::Vec2;

constexpr int kEmitters = 4;
constexpr int kMirrorsPerEmitter = 6;
constexpr int kElevatorPairs = 2;
constexpr int kPlatformLinks = 40;
constexpr int kWheelLinks = 67;
constexpr int kWarmUpFrames = 120;
constexpr int kRounds = 10;
constexpr int kFramesPerRound = 2000;

// Kinematic platforms sway the way a level's moving platforms do.
class Sway final : public engine::Component {
public:
    float phase = 0.0f;
    void fixedUpdate() override {
        auto* body = getComponent<engine::Rigidbody2D>();
        float t = static_cast<float>(engine().time().fixedTime());
        body->setVelocity({2.0f * std::sin(t + phase), std::cos(0.7f * t + phase)});
    }
};

class BenchLevel {
public:
    BenchLevel(const engine::Resources& resources, int variant) : m_loader(m_engine, resources) {
        m_engine.setStore(m_store.get());
        engine::registerEngineComponents(m_engine.registry());
        packages::registerPackageComponents(m_engine.registry());
        game::registerGameComponents(m_engine.registry());
        engine::PhysicsWorld::of(m_engine);
        m_engine.addSystem<engine::AnimationSystem>(resources);
        std::string error;
        engine::LevelBuilder levels(m_engine, m_loader, engine::addChainColliders);
        if (!m_loader.addBuildScenes(error, &levels) || !m_engine.loadScene("Forest1")) {
            engine::log::error("mechanisms bench: {}", error);
            return;
        }
        m_engine.step();  // the level loads at the end of this frame
        buildTypicalPieces(30.0f);
        if (variant & 1) {
            for (int i = 0; i < kEmitters; ++i) buildEmitter({35.0f + 24.0f * static_cast<float>(i), 12.0f});
        }
        if (variant & 2) {
            for (int i = 0; i < kElevatorPairs; ++i) buildElevators(140.0f + 14.0f * static_cast<float>(i));
        }
        m_engine.runFrames(kWarmUpFrames);
    }

    // The fire character paces the floor between the wall and the water, as a player would
    // move it: 0.75 s each way.
    void frame() {
        const bool right = (m_frame++ / 45) % 2 == 1;
        packages::VirtualJoystick::of(m_engine).setScriptedAxis(packages::Axis::Horizontal, right ? 1.0f : -1.0f);
        m_engine.step();
    }
    engine::Engine& engine() { return m_engine; }

private:
    engine::GameObject& box(Vec2 at, Vec2 size, const char* tag = "Ground",
                            std::optional<engine::RigidbodyType2D> body = std::nullopt, bool trigger = false) {
        engine::GameObject& object = m_engine.createObject("piece");
        object.setTag(tag);
        object.transform().setPosition(at);
        if (body) {
            auto& rigidbody = object.addComponent<engine::Rigidbody2D>();
            rigidbody.bodyType = *body;
            rigidbody.fixedRotation = true;
        }
        auto& collider = object.addComponent<engine::BoxCollider2D>();
        collider.size = size;
        collider.isTrigger = trigger;
        return object;
    }

    void buildTypicalPieces(float x0) {
        for (int i = 0; i < 100; ++i) box({x0 + static_cast<float>(i), 0.0f}, {1.0f, 1.0f});
        for (int i = 0; i < 50; ++i) {
            box({x0 + 5.0f + static_cast<float>((i / 5) * 10 + i % 5), 5.0f + static_cast<float>(i % 3)}, {1.0f, 1.0f});
        }
        for (int i = 0; i < 20; ++i) {
            box({x0 + 4.0f + 4.7f * static_cast<float>(i), 1.0f + static_cast<float>(i % 2)}, {0.8f, 0.8f}, "box",
                engine::RigidbodyType2D::Dynamic);
        }
        for (int i = 0; i < 30; ++i) {
            box({x0 + 3.0f + 3.0f * static_cast<float>(i), 1.2f}, {0.5f, 0.5f}, "KeyFire", std::nullopt, true);
        }
        for (int i = 0; i < 8; ++i) {
            engine::GameObject& platform = box({x0 + 10.0f + 11.0f * static_cast<float>(i), 9.0f}, {3.0f, 0.3f},
                                               "Untagged", engine::RigidbodyType2D::Kinematic);
            platform.addComponent<Sway>().phase = static_cast<float>(i);
        }
    }

    // A ray climbing a staircase of "/" mirrors: right, up, right, up... and into a wall.
    void buildEmitter(Vec2 at) {
        engine::GameObject& emitter = m_engine.createObject("emitter");
        emitter.transform().setPosition(at);
        emitter.addComponent<engine::LineRenderer>();
        auto& ray = emitter.addComponent<game::LightEmitter>();
        ray.direction = {1.0f, 0.0f};
        ray.cold = true;
        Vec2 corner = at;
        for (int i = 0; i < kMirrorsPerEmitter; ++i) {
            corner += (i % 2 == 0) ? Vec2{3.0f, 0.0f} : Vec2{0.0f, 3.0f};
            engine::GameObject& mirror = box(corner, {0.1f, 1.6f}, "guong");
            mirror.transform().setRotation(-45.0f);
        }
        box(corner + Vec2{3.0f, 0.0f}, {1.0f, 2.0f}, "Ground");
    }

    engine::GameObject& link(engine::GameObject& parent, Vec2 at, float rotation) {
        engine::GameObject& object = m_engine.createObject("rope", &parent);
        object.transform().setPosition(at);
        object.transform().setRotation(rotation);
        auto& sprite = object.addComponent<engine::SpriteRenderer>();
        sprite.setSprite("rope_link");
        sprite.size = {0.14f, 0.3f};
        return object;
    }

    // A pair over two wheels 10 apart high above the ground; A carries a crate and rests on
    // its stop, so it tests its way down every frame.
    void buildElevators(float x) {
        engine::GameObject& leftHub = m_engine.createObject("wheel");
        leftHub.transform().setPosition({x, 40.0f});
        auto& leftWheel = leftHub.addComponent<game::FixedWheel>();
        leftWheel.isLeft = true;
        engine::GameObject& rightHub = m_engine.createObject("wheel");
        rightHub.transform().setPosition({x + 10.0f, 40.0f});
        rightHub.addComponent<game::FixedWheel>();
        leftWheel.rightWheel = &rightHub;
        for (int i = 0; i < kWheelLinks; ++i) {
            leftWheel.chains.push_back(&link(leftHub, {x - 4.0f + 0.3f * static_cast<float>(i), 40.36f}, 90.0f));
        }
        game::CounterweightElevator* platforms[2] = {};
        for (int side = 0; side < 2; ++side) {
            float px = x + 10.0f * static_cast<float>(side);
            box({px, 30.0f}, {2.0f, 1.0f});  // the stop, top at 30.5
            engine::GameObject& deck = box({px, 30.5f + 0.04f + 0.15f + (side == 0 ? 0.0f : 3.0f)}, {2.0f, 0.3f},
                                           "Untagged", engine::RigidbodyType2D::Kinematic);
            auto& elevator = deck.addComponent<game::CounterweightElevator>();
            elevator.wheel = side == 0 ? &leftHub : &rightHub;
            for (int i = 0; i < kPlatformLinks; ++i) {
                elevator.chains.push_back(&link(deck, {px, deck.transform().position().y + 0.3f + 0.3f * static_cast<float>(i)}, 0.0f));
            }
            platforms[side] = &elevator;
        }
        platforms[0]->sibling = platforms[1];
        platforms[1]->sibling = platforms[0];
        box({x, 31.2f}, {0.6f, 0.6f}, "box", engine::RigidbodyType2D::Dynamic);
    }

    long long m_frame = 0;
    std::unique_ptr<engine::KeyValueStore> m_store = engine::KeyValueStore::openInMemory();
    engine::Engine m_engine;
    engine::SceneFileLoader m_loader;
};

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

struct Run {
    double seconds = 0.0;
    long long allocations = 0;
    bool live = false;  // the level came up with its characters in charge
};

// One engine at a time (the game's class-wide singletons belong to the running level): build
// the level, let it settle, time a stretch of frames, tear it down.
Run runLevel(const engine::Resources& resources, int variant) {
    BenchLevel level(resources, variant);
    Run run;
    run.live = game::FireController::tryInstance() != nullptr && game::IceController::tryInstance() != nullptr;
    heap::AllocationScope scope;
    Clock::time_point t0 = Clock::now();
    for (int frame = 0; frame < kFramesPerRound; ++frame) level.frame();
    run.seconds = seconds(Clock::now() - t0);
    run.allocations = static_cast<long long>(scope.count());
    return run;
}

// The two levels take turns, a round each, so that both see the same machine load.
void MechanismsFrame(benchmark::State& state) {
    std::optional<std::filesystem::path> root = engine::Resources::locateRoot(std::nullopt, "/nonexistent");
    if (!root) {
        state.SkipWithError("no asset folder");
        return;
    }
    engine::Resources resources(*root);
    engine::log::setConsoleLevel(engine::LogLevel::Error);  // the level's own chatter
    const int variant = static_cast<int>(state.range(0));
    double without = 0.0;
    double with = 0.0;
    long long allocations = 0;
    long long plainAllocations = 0;
    for (auto _ : state) {
        double elapsed = 0.0;
        for (int round = 0; round < kRounds; ++round) {
            Run plain = runLevel(resources, 0);
            Run full = runLevel(resources, variant);
            if (!plain.live || !full.live) {
                state.SkipWithError("the level did not come up with both characters");
                break;
            }
            without += plain.seconds;
            with += full.seconds;
            allocations += full.allocations;
            plainAllocations += plain.allocations;
            elapsed += full.seconds;
        }
        state.SetIterationTime(elapsed / (kRounds * kFramesPerRound));
    }
    engine::log::setConsoleLevel(engine::LogLevel::Warning);
    const double frames = static_cast<double>(state.iterations()) * kRounds * kFramesPerRound;
    state.counters["with_us"] = 1e6 * with / frames;
    state.counters["without_us"] = 1e6 * without / frames;
    state.counters["ratio"] = without > 0.0 ? with / without : 0.0;
    // The level itself allocates a few times a frame (its characters' ground probes); what
    // counts here is what the mechanisms add to that.
    state.counters["allocs_per_frame"] = static_cast<double>(allocations - plainAllocations) / frames;
    state.counters["level_allocs_per_frame"] = static_cast<double>(plainAllocations) / frames;
}
BENCHMARK(MechanismsFrame)->ArgName("variant")->Arg(1)->Arg(2)->Arg(3)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
