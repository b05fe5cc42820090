#pragma once
// Shared pieces of the whole-level benchmarks: the shipped levels and their sizes, a level of
// the headless game with its physics step and Box2D's share timed, its solution played, and a
// raw Box2D copy of its world driven with the velocities the game gave its bodies.
#include "headless_game.hpp"

#include "engine/core/log.hpp"
#include "engine/io/tiled_map.hpp"
#include "game/session/level_names.hpp"
#include "game/session/level_solver.hpp"
#include "game/session/solution_script.hpp"

#include <box2d/box2d.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

inline void quiet() { engine::log::setConsoleLevel(engine::LogLevel::Error); }

inline const engine::Resources& assets() {
    static const engine::Resources resources = [] {
        std::optional<std::filesystem::path> root = game::testing::bakedAssets();
        if (!root) throw std::runtime_error("no baked assets (build the emberfrost target)");
        return engine::Resources(*root);
    }();
    return resources;
}

/// The levels of scenes/build.json in its order that have a map and a solution.
inline std::vector<std::string> shippedLevels() {
    std::string error;
    std::optional<std::string> text = assets().readText("scenes/build.json", error);
    if (!text) throw std::runtime_error(error);
    std::vector<std::string> levels;
    for (const nlohmann::json& entry : nlohmann::json::parse(*text, nullptr, false)) {
        if (!entry.is_string()) continue;
        const std::string name = entry.get<std::string>();
        std::error_code missing;
        if (game::levelForSceneName(name) && std::filesystem::is_regular_file(assets().pathOf("levels/" + name + ".tmj"), missing) &&
            std::filesystem::is_regular_file(assets().pathOf("levels/" + name + ".solution"), missing)) {
            levels.push_back(name);
        }
    }
    return levels;
}

/// Filled tiles plus objects of a level's map (0 when it does not read).
inline std::size_t mapSize(const std::string& level) {
    std::string error;
    std::optional<std::string> text = assets().readText("levels/" + level + ".tmj", error);
    if (!text) return 0;
    auto readTemplate = [](const std::string& relative, std::string& templateError) {
        return assets().readText("levels/" + relative, templateError);
    };
    std::optional<engine::TiledMap> map = engine::parseTiledMap(*text, level + ".tmj", readTemplate, error);
    if (!map) return 0;
    std::size_t size = 0;
    for (const engine::TiledLayer& layer : map->layers) {
        size += layer.objects.size();
        size += static_cast<std::size_t>(std::count_if(layer.tiles.begin(), layer.tiles.end(), [](std::uint32_t t) { return t != 0; }));
    }
    return size;
}

// Records, before every physics step, the velocity of each moving body the level started
// with (by its place in the starting body list), so the raw copy can be driven the same way.
class VelocityRecorder final : public engine::EngineSystem {
public:
    struct Velocity {
        std::size_t body;
        b2Vec2 velocity;
    };

    void begin(b2World& world) {
        m_index.clear();
        steps.clear();
        for (b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
            if (body->GetType() != b2_staticBody) m_index.emplace(body, m_index.size());
        }
        m_recording = true;
    }
    void fixedStep(engine::Engine& engine) override {
        if (!m_recording) return;
        b2World& world = engine::PhysicsWorld::of(engine).nativeWorld();
        std::vector<Velocity>& step = steps.emplace_back();
        for (b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
            auto found = m_index.find(body);
            if (found != m_index.end()) step.push_back({found->second, body->GetLinearVelocity()});
        }
    }
    void end() { m_recording = false; }

    std::vector<std::vector<Velocity>> steps;

private:
    std::unordered_map<const b2Body*, std::size_t> m_index;
    bool m_recording = false;
};

// The engine's whole physics step (wrapper, Box2D, contact calls): a mark just before the
// physics world's fixed step and the sum just after it; Box2D's own share from its profile.
class StepStart final : public engine::EngineSystem {
public:
    void fixedStep(engine::Engine&) override { at = Clock::now(); }
    Clock::time_point at;
};

class StepEnd final : public engine::EngineSystem {
public:
    explicit StepEnd(const StepStart& start) : m_start(start) {}
    void fixedStep(engine::Engine& engine) override {
        stepSeconds += seconds(Clock::now() - m_start.at);
        box2dMilliseconds += engine::PhysicsWorld::of(engine).nativeWorld().GetProfile().step;
    }
    double stepSeconds = 0.0;
    double box2dMilliseconds = 0.0;

private:
    const StepStart& m_start;
};

// A level of the headless game, optionally with the velocity recorder ahead of the physics
// world.
class HeadlessLevel {
public:
    explicit HeadlessLevel(VelocityRecorder** recorder = nullptr)
        : m_game(
              assets(),
              [this, recorder](engine::Engine& engine) {
                  if (recorder) *recorder = &engine.addSystem<VelocityRecorder>();
                  m_start = &engine.addSystem<StepStart>();
              },
              [this](engine::Engine& engine) { m_end = &engine.addSystem<StepEnd>(*m_start); }) {
        if (!m_game.error().empty()) throw std::runtime_error(m_game.error());
    }

    /// Starts the level and runs its first frame.
    void start(const std::string& level) {
        if (!m_game.start(level)) throw std::runtime_error("cannot load " + level);
        m_level = level;
        m_game.frame();
        // A frame without a physics step leaves new colliders waiting for the next one; the
        // world is complete from here on (for the raw copy).
        engine::PhysicsWorld::of(engine()).syncTransforms();
    }

    void frame() { m_game.frame(); }

    /// Plays the level's solution from now; the number of frames it took, or -1 without a win.
    int solve(int maxFrames) {
        std::string error;
        const std::string relative = "levels/" + m_level + ".solution";
        std::optional<std::string> text = assets().readText(relative, error);
        std::optional<game::SolutionScript> script = text ? game::SolutionScript::parse(*text, relative, error) : std::nullopt;
        if (!script) throw std::runtime_error(error);
        game::LevelSolverWorld world(engine());
        game::SolutionRunner runner(std::move(*script), world, m_game.joystick());
        engine::Input& input = engine::Input::of(engine());
        for (int frames = 0; frames < maxFrames; ++frames) {
            input.beginFrame();
            world.frame();
            if (runner.update() != game::SolutionRunner::Status::Running) {
                return runner.status() == game::SolutionRunner::Status::Won ? frames : -1;
            }
            engine().step();
        }
        return -1;
    }

    engine::Engine& engine() { return m_game.engine(); }
    game::AdsManager& ads() { return m_game.ads(); }
    packages::VirtualJoystick& joystick() { return m_game.joystick(); }
    /// The engine's physics steps so far, and Box2D's share of them.
    double physicsStepSeconds() const { return m_end->stepSeconds; }
    double box2dMilliseconds() const { return m_end->box2dMilliseconds; }

private:
    StepStart* m_start = nullptr;
    StepEnd* m_end = nullptr;
    std::string m_level;
    game::testing::HeadlessGame m_game;
};

// A raw Box2D copy of a world, stepped as a hand-written game would step it.
class RawCopy final : public b2ContactListener {
public:
    explicit RawCopy(b2World& source) : world(source.GetGravity()) {
        world.SetContactListener(this);
        for (b2Body* body = source.GetBodyList(); body; body = body->GetNext()) {
            b2BodyDef def;
            def.type = body->GetType();
            def.position = body->GetPosition();
            def.angle = body->GetAngle();
            def.linearVelocity = body->GetLinearVelocity();
            def.angularVelocity = body->GetAngularVelocity();
            def.linearDamping = body->GetLinearDamping();
            def.angularDamping = body->GetAngularDamping();
            def.allowSleep = body->IsSleepingAllowed();
            def.awake = body->IsAwake();
            def.fixedRotation = body->IsFixedRotation();
            def.bullet = body->IsBullet();
            def.enabled = body->IsEnabled();
            def.gravityScale = body->GetGravityScale();
            b2Body* copy = world.CreateBody(&def);
            for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
                b2FixtureDef fixtureDef;
                fixtureDef.shape = fixture->GetShape();
                fixtureDef.friction = fixture->GetFriction();
                fixtureDef.restitution = fixture->GetRestitution();
                fixtureDef.restitutionThreshold = fixture->GetRestitutionThreshold();
                fixtureDef.density = fixture->GetDensity();
                fixtureDef.isSensor = fixture->IsSensor();
                fixtureDef.filter = fixture->GetFilterData();
                copy->CreateFixture(&fixtureDef);
            }
            // Fixtures set their own mass; keep the source's (a body may override it).
            b2MassData mass;
            body->GetMassData(&mass);
            if (def.type == b2_dynamicBody) copy->SetMassData(&mass);
            if (def.type != b2_staticBody) moving.push_back(copy);
        }
    }

    /// Steps once, first giving the moving bodies the velocities the game gave them.
    void step(const std::vector<VelocityRecorder::Velocity>& velocities) {
        for (const VelocityRecorder::Velocity& v : velocities) {
            if (v.body < moving.size()) moving[v.body]->SetLinearVelocity(v.velocity);
        }
        world.Step(engine::Time::kFixedDeltaTime, 8, 3);
        box2dMilliseconds += world.GetProfile().step;
        // A game needs its touching pairs every step ("stay"); walk them as a raw game would.
        for (b2Contact* contact = world.GetContactList(); contact; contact = contact->GetNext()) {
            if (contact->IsTouching()) ++contacts;
        }
    }

    void BeginContact(b2Contact*) override { ++contacts; }
    void EndContact(b2Contact*) override { ++contacts; }

    b2World world;
    std::vector<b2Body*> moving;
    long long contacts = 0;
    double box2dMilliseconds = 0.0;
};

/// The middle value (the mean of the two middle ones for an even count); 0 when empty.
inline double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : 0.5 * (values[half - 1] + values[half]);
}

}  // namespace bench
