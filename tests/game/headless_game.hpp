#pragma once
// The whole game wired as `emberfrost --headless` wires it (keep in step with
// app/application.cpp), on an in-memory store and the baked asset folder, so that tests and
// benchmarks play levels with every system and service the game runs. Header-only: the
// benchmark program uses it too.
#include "engine/anim/animation_system.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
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
#include "game/game_components.hpp"
#include "game/localization/localization.hpp"
#include "game/services/ads_manager.hpp"
#include "game/session/game_config.hpp"
#include "game/session/level_names.hpp"
#include "packages/host/desktop_host.hpp"
#include "packages/joystick/virtual_joystick.hpp"
#include "packages/lives/lives.hpp"
#include "packages/package_components.hpp"
#include "packages/remoteconfig/remote_config.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace game::testing {

/// The baked asset folder of this build (sprites as PNG, sounds as WAV), or empty when the
/// game target has not been built.
inline std::optional<std::filesystem::path> bakedAssets() {
    std::filesystem::path folder = EMBERFROST_BAKED_ASSETS;
    std::error_code error;
    if (!std::filesystem::is_directory(folder / "sprites", error)) return std::nullopt;
    return folder;
}

class HeadlessGame {
public:
    /// Adds systems to the engine at one point of the wiring.
    using AddSystems = std::function<void(engine::Engine&)>;

    /// Systems from `beforePhysics` step ahead of the physics world, those from
    /// `afterPhysics` right after it. `error()` says what failed, if anything.
    explicit HeadlessGame(const engine::Resources& assets, const AddSystems& beforePhysics = {},
                          const AddSystems& afterPhysics = {})
        : m_store(engine::KeyValueStore::openInMemory()), m_loader(m_engine, assets),
          m_levels(m_engine, m_loader, engine::addChainColliders) {
        m_engine.setStore(m_store.get());
        m_engine.setResources(&assets);
        m_engine.useVirtualClocks(engine::DateTime(2024, 5, 1, 9, 0, 0));
        engine::registerEngineComponents(m_engine.registry());
        packages::registerPackageComponents(m_engine.registry());
        registerGameComponents(m_engine.registry());
        if (beforePhysics) beforePhysics(m_engine);
        engine::PhysicsWorld::of(m_engine);
        if (afterPhysics) afterPhysics(m_engine);
        m_engine.addSystem<engine::AnimationSystem>(assets);
        m_engine.addSystem<packages::Lives>(*m_store, m_engine.wallClock(), m_engine.monotonicClock());
        m_engine.addSystem<engine::AudioSystem>(assets.root(), engine::AudioOutput::Silent);
        m_engine.addSystem<engine::RenderSystem>(m_engine, engine::RenderSettings{assets.pathOf("sprites")});
        auto& ui = m_engine.addSystem<engine::UiSystem>(m_engine);
        packages::HostSettings host;
        host.mode = packages::chooseAdsMode(std::nullopt, *m_store, true);
        m_engine.addSystem<packages::DesktopHost>(m_engine, std::move(host));
        if (!m_loader.addBuildScenes(m_error, &m_levels)) return;
        m_joystick = &packages::VirtualJoystick::of(m_engine);
        ui.setOnScreenOutput([joystick = m_joystick](std::string_view control, float value) {
            if (control == "Horizontal") joystick->setOnScreenHorizontal(value);
            if (control == "Vertical") joystick->setOnScreenVertical(value);
            if (control == "Jump") joystick->setOnScreenJump(value >= 0.5f);
        });
        m_input = &engine::Input::of(m_engine);
        Localization::instance().setLanguage("English");
        packages::RemoteConfig::instance().configure(std::nullopt);
        m_ads = &m_engine.createObject(std::string(AdsManager::kObjectName)).addComponent<AdsManager>();
    }

    const std::string& error() const { return m_error; }

    /// Starts a level as `--level` does (the session reads which level it is from the saved
    /// progress) and runs the frame at whose end it loads. False when it did not load.
    bool start(const std::string& level) {
        std::optional<int> number = levelForSceneName(level);
        if (!m_error.empty() || !number || !m_engine.hasScene(level)) return false;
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

    engine::Engine& engine() { return m_engine; }
    packages::VirtualJoystick& joystick() { return *m_joystick; }
    /// The ad request manager that lives across scenes.
    AdsManager& ads() { return *m_ads; }

private:
    // Destroyed last, after the engine: the game's process-wide services start afresh.
    struct ServicesReset {
        ~ServicesReset() {
            packages::RemoteConfig::instance().shutdown();
            packages::RemoteConfig::instance().reset();
            Localization::instance().reset();
        }
    };

    ServicesReset m_reset;
    std::unique_ptr<engine::KeyValueStore> m_store;
    engine::Engine m_engine;
    engine::SceneFileLoader m_loader;
    engine::LevelBuilder m_levels;
    packages::VirtualJoystick* m_joystick = nullptr;
    engine::Input* m_input = nullptr;
    AdsManager* m_ads = nullptr;
    std::string m_error;
};

}  // namespace game::testing
