// The first level played headless on the baked assets with the systems the game runs: once
// it is warm, frames of standing, running and jumping make no heap allocation. A frame that
// allocates is a hitch waiting to happen on a slow device, and easy to bring back unnoticed
// (a vector returned by value, a string key built from a literal, a copied callback).
#include "heap_counter.hpp"

#include "engine/anim/animation_system.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/engine_components.hpp"
#include "engine/input/input.hpp"
#include "engine/io/level_builder.hpp"
#include "engine/io/resources.hpp"
#include "engine/io/scene_file.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/tile_chains.hpp"
#include "engine/render/render_system.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/characters/character_controller.hpp"
#include "game/game_components.hpp"
#include "game/session/game_config.hpp"
#include "game/session/level_names.hpp"
#include "packages/joystick/virtual_joystick.hpp"
#include "packages/lives/lives.hpp"
#include "packages/package_components.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {
namespace {

// The engine wired as the app wires it for a headless run (keep in step with
// app/application.cpp), on an in-memory store.
class HeadlessGame {
public:
    explicit HeadlessGame(const engine::Resources& assets)
        : m_store(engine::KeyValueStore::openInMemory()), m_loader(m_engine, assets),
          m_levels(m_engine, m_loader, engine::addChainColliders) {
        m_engine.setStore(m_store.get());
        m_engine.setResources(&assets);
        m_engine.useVirtualClocks(engine::DateTime(2024, 5, 1, 9, 0, 0));
        engine::registerEngineComponents(m_engine.registry());
        packages::registerPackageComponents(m_engine.registry());
        registerGameComponents(m_engine.registry());
        engine::PhysicsWorld::of(m_engine);
        m_engine.addSystem<engine::AnimationSystem>(assets);
        m_engine.addSystem<packages::Lives>(*m_store, m_engine.wallClock(), m_engine.monotonicClock());
        m_engine.addSystem<engine::AudioSystem>(assets.root(), engine::AudioOutput::Silent);
        m_engine.addSystem<engine::RenderSystem>(m_engine, engine::RenderSettings{assets.pathOf("sprites")});
        m_engine.addSystem<engine::UiSystem>(m_engine);
        m_built = m_loader.addBuildScenes(m_buildError, &m_levels);
        joystick = &packages::VirtualJoystick::of(m_engine);
        m_input = &engine::Input::of(m_engine);
    }

    /// Starts a level as `--level` does; false when it does not load.
    bool start(const std::string& level) {
        std::optional<int> number = levelForSceneName(level);
        if (!m_built || !number) return false;
        GameConfig config(*m_store);
        config.setCurrentLevel(*number);
        config.setCurrentLevelId(*number);
        config.setCurrentScene(level);
        m_engine.loadScene(level);
        frame();
        return m_engine.activeScene().name() == level;
    }

    void frame() {
        m_input->beginFrame();
        m_engine.step();
    }

    const std::string& buildError() const { return m_buildError; }

    packages::VirtualJoystick* joystick = nullptr;

private:
    std::unique_ptr<engine::KeyValueStore> m_store;
    engine::Engine m_engine;
    engine::SceneFileLoader m_loader;
    engine::LevelBuilder m_levels;
    engine::Input* m_input = nullptr;
    std::string m_buildError;
    bool m_built = false;
};

// The fire character paces between the ice character and its key, never reaching the key,
// the water or a door: a second of standing, then four of running, jumping every 0.75 s.
class Patrol {
public:
    explicit Patrol(packages::VirtualJoystick& joystick) : m_joystick(&joystick) {}

    void drive() {
        const int phase = m_frame++ % 300;
        const float x = FireController::instance()->transform().position().x;
        if (x > 6.0f) m_direction = -1.0f;
        if (x < 3.8f) m_direction = 1.0f;
        m_joystick->setScriptedAxis(packages::Axis::Horizontal, phase < 60 ? 0.0f : m_direction);
        m_joystick->setScriptedAxis(packages::Axis::Jump, phase >= 60 && phase % 45 == 0 ? 1.0f : 0.0f);
    }

private:
    packages::VirtualJoystick* m_joystick;
    int m_frame = 0;
    float m_direction = 1.0f;
};

TEST(LevelFrames, Forest1AllocatesNothingPerFrameOnceWarm) {
    if (!testing::countsAllocations()) GTEST_SKIP() << "sanitizer builds keep their own allocator";
    const std::filesystem::path baked = EMBERFROST_BAKED_ASSETS;
    ASSERT_TRUE(std::filesystem::is_directory(baked / "sprites")) << baked << " is missing: build the emberfrost target";
    engine::Resources assets(baked);
    engine::log::setConsoleLevel(engine::LogLevel::Error);

    HeadlessGame game(assets);
    ASSERT_TRUE(game.buildError().empty()) << game.buildError();
    const std::uint64_t beforeLoad = testing::allocationCount();
    ASSERT_TRUE(game.start("Forest1"));
    ASSERT_GT(testing::allocationCount(), beforeLoad) << "the counter does not see allocations";

    Patrol patrol(*game.joystick);
    constexpr int kWarmUpFrames = 300;  // one whole patrol: every state and list has been used
    for (int i = 0; i < kWarmUpFrames; ++i) {
        patrol.drive();
        game.frame();
    }

    // Two more patrols, counted frame by frame; the character must really run, turn and jump.
    constexpr int kFrames = 600;
    FireController& fire = *FireController::instance();
    std::vector<std::string> allocating;
    std::uint64_t total = 0;
    float left = fire.transform().position().x;
    float right = left;
    int turns = 0;
    int airborneFrames = 0;
    bool facing = fire.facingRight;
    for (int i = 0; i < kFrames; ++i) {
        patrol.drive();
        const std::uint64_t before = testing::allocationCount();
        game.frame();
        const std::uint64_t made = testing::allocationCount() - before;
        total += made;
        if (made > 0 && allocating.size() < 10) allocating.push_back("frame " + std::to_string(i) + ": " + std::to_string(made));
        const float x = fire.transform().position().x;
        left = std::min(left, x);
        right = std::max(right, x);
        turns += fire.facingRight != facing ? 1 : 0;
        facing = fire.facingRight;
        airborneFrames += fire.grounded ? 0 : 1;
    }
    EXPECT_EQ(total, 0u) << ::testing::PrintToString(allocating);
    EXPECT_FALSE(fire.dead);
    EXPECT_LT(left, 4.0f);
    EXPECT_GT(right, 5.8f);
    EXPECT_GE(turns, 4);
    EXPECT_GT(airborneFrames, 60);
}

}  // namespace
}  // namespace game
