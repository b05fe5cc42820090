#include "application.hpp"

#include "contact_sheet.hpp"
#include "sandbox/sandbox_components.hpp"
#include "window_loop.hpp"

#include "engine/anim/animation_system.hpp"
#include "engine/audio/audio_system.hpp"
#include "game/game_components.hpp"
#include "game/core/ui_manager.hpp"
#include "game/localization/localization.hpp"
#include "game/localization/localized_label.hpp"
#include "game/services/ads_demo.hpp"
#include "game/services/ads_manager.hpp"
#include "game/services/remote_settings.hpp"
#include "game/services/sdk_manager.hpp"
#include "game/session/game_config.hpp"
#include "game/session/level_names.hpp"
#include "game/session/level_solver.hpp"
#include "game/session/monkey_player.hpp"
#include "game/session/solution_script.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/engine_components.hpp"
#include "engine/io/resources.hpp"
#include "engine/input/input.hpp"
#include "engine/io/level_builder.hpp"
#include "engine/io/scene_file.hpp"
#include "engine/physics/physics_demo.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/tile_chains.hpp"
#include "engine/render/render_demo.hpp"
#include "engine/render/render_system.hpp"
#include "engine/platform/system_language.hpp"
#include "engine/store/key_value_store.hpp"
#include "save_store.hpp"
#include "packages/camera2d/camera_follower.hpp"
#include "engine/ui/ui_system.hpp"
#include "packages/joystick/virtual_joystick.hpp"
#include "packages/lives/lives.hpp"
#include "packages/host/desktop_host.hpp"
#include "packages/host/host_texts.hpp"
#include "packages/package_components.hpp"
#include "packages/remoteconfig/remote_config.hpp"

#include <filesystem>
#include <iostream>
#include <system_error>

namespace app {
namespace {

namespace fs = std::filesystem;

fs::path executableDir() {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path(error) : self.parent_path();
}

int fail(const std::string& message) {
    std::cerr << "emberfrost: " << message << "\n";
    return 2;
}

// The channel of this run: the flag's (remembered), else the remembered one, else OTHER.
std::string chooseChannel(const std::optional<std::string>& flag, engine::KeyValueStore& store) {
    const std::string_view key = game::SDKManager::kChannelKey;
    if (flag) {
        store.setString(key, *flag);
        return *flag;
    }
    if (!store.has(key)) return "OTHER";
    std::string stored = store.getString(key);
    if (game::SDKManager::isChannel(stored)) return stored;
    engine::log::warn("SDKManager: stored channel '{}' is not a store channel; using OTHER", stored);
    return "OTHER";
}

}  // namespace

int runApplication(const Options& options) {
    std::optional<fs::path> assetRoot =
        engine::Resources::locateRoot(options.assets ? std::optional<fs::path>(*options.assets) : std::nullopt,
                                      executableDir());
    if (!assetRoot) {
        return fail(options.assets ? "asset folder not found: " + *options.assets
                                   : std::string("no asset folder next to the binary or in the source tree"));
    }
    engine::Resources resources(*assetRoot);
    std::string error;

    std::unique_ptr<engine::KeyValueStore> store;
    if (options.contactSheet) {
        // Drawing every level moves the current level about; the saved progress stays as it is.
        store = engine::KeyValueStore::openInMemory();
    } else {
        fs::path dataDir = options.dataDir ? fs::path(*options.dataDir) : engine::KeyValueStore::defaultDirectory();
        if (dataDir.empty()) return fail("no data folder: set XDG_DATA_HOME or HOME, or pass --data-dir");
        store = openSaveStore(dataDir, error);
        if (!store) return fail(error);
    }

    engine::Engine engine(options.seed);
    engine.setStore(store.get());
    if (!watchSaveStore(engine, *store, options.traceStore, error)) return fail(error);
    engine.setResources(&resources);
    if (options.headless) {
        // Calendar and real time follow the virtual frames, starting from now.
        engine::SystemWallClock system;
        engine::DateTime utc = system.nowUtc();
        int offsetMinutes = static_cast<int>((system.nowLocal() - utc).totalMinutes());
        engine.useVirtualClocks(utc, offsetMinutes);
    }
    engine::registerEngineComponents(engine.registry());
    packages::registerPackageComponents(engine.registry());
    game::registerGameComponents(engine.registry());
    sandbox::registerSandboxComponents(engine.registry());
    engine::PhysicsWorld::of(engine);
    engine.addSystem<engine::AnimationSystem>(resources);
    // Virtual clocks restart with every run, so only the machine's clock has a boot to match.
    engine.addSystem<packages::Lives>(*store, engine.wallClock(), engine.monotonicClock(), packages::LivesSettings{},
                                      options.headless ? std::string() : packages::Lives::currentBootId());
    engine.addSystem<engine::AudioSystem>(resources.root(), options.headless ? engine::AudioOutput::Silent
                                                                             : engine::AudioOutput::Device);
    auto& renderer = engine.addSystem<engine::RenderSystem>(engine, engine::RenderSettings{resources.pathOf("sprites")});
    auto& ui = engine.addSystem<engine::UiSystem>(engine);
    // The simulated host draws over the UI and hears its clicks first, so it comes after it.
    packages::HostSettings host;
    // The contact sheet shows the levels without the host's ad overlays.
    host.mode = options.contactSheet ? packages::AdsMode::None : packages::chooseAdsMode(options.ads, *store, options.headless);
    engine.addSystem<packages::DesktopHost>(engine, std::move(host));
    if (options.screenshot || options.contactSheet) {
        std::string targetError;
        if (!renderer.useSoftwareTarget(targetError)) return fail(targetError);
        if (options.screenshot) renderer.requestScreenshot(*options.screenshot, options.screenshotFrame.value_or(*options.frames));
    }
    engine::SceneFileLoader loader(engine, resources);
    engine::LevelBuilder levels(engine, loader, engine::addChainColliders);
    if (!loader.addBuildScenes(error, &levels)) return fail(error);
    if (engine.sceneCount() == 0) return fail("scenes/build.json lists no scene");
    // Demo scenes built in code, after the scenes of the build list.
    engine.addScene("RenderDemo", [](engine::Scene& scene, std::string&) {
        engine::buildRenderDemo(scene);
        return true;
    });
    engine.addScene("PhysicsDemo", [](engine::Scene& scene, std::string&) {
        sandbox::buildDressedPhysicsDemo(scene);
        return true;
    });
    game::addAdsDemoScenes(engine);

    packages::VirtualJoystick& joystick = packages::VirtualJoystick::of(engine);
    ui.setOnScreenOutput([&joystick](std::string_view control, float value) {
        if (control == "Horizontal") joystick.setOnScreenHorizontal(value);
        if (control == "Vertical") joystick.setOnScreenVertical(value);
        if (control == "Jump") joystick.setOnScreenJump(value >= 0.5f);
    });
    if (options.inputFile) {
        std::optional<packages::InputScript> script = packages::InputScript::load(*options.inputFile, error);
        if (!script) return fail(error);
        joystick.play(std::move(*script));
    }
    if (options.recordFile) {
        std::unique_ptr<packages::InputRecorder> recorder = packages::InputRecorder::open(*options.recordFile, error);
        if (!recorder) return fail(error);
        joystick.startRecording(std::move(recorder));
    }

    std::string sceneName = options.scene ? *options.scene : std::string(engine.sceneNameAt(0));
    if (options.level) {
        std::optional<int> level = game::levelForSceneName(*options.level);
        // A map in the build list outside the catalogue (a mechanism showcase) plays as it is.
        bool showcase = !level && engine.hasScene(*options.level) &&
                        fs::exists(resources.pathOf("levels/" + *options.level + ".tmj"));
        if (!level && !showcase) {
            return fail("'" + *options.level + "' is not a level (Forest1..30, Frozen1..20, Desert1..20)");
        }
        if (!engine.hasScene(*options.level)) return fail("level '" + *options.level + "' has no map yet");
        // The level session reads which level it is from the saved progress.
        game::GameConfig config(*store);
        if (level) {
            config.setCurrentLevel(*level);
            config.setCurrentLevelId(*level);
        }
        config.setCurrentScene(*options.level);
        sceneName = *options.level;
    }
    if (!engine.hasScene(sceneName)) return fail("unknown scene '" + sceneName + "'");
    // The language: as asked, else the player's earlier choice, else the desktop's.
    game::Localization& localization = game::Localization::instance();
    if (options.language) {
        localization.setLanguage(*options.language);
    } else if (!store->has(game::Localization::kLanguageKey)) {
        localization.setLanguage(game::LanguageChooser::firstRunLanguage(engine::systemLanguage()));
    } else {
        (void)localization.language();
    }
    // The simulated host's overlays follow the game's language.
    packages::setHostTranslator([](std::string_view chinese) { return game::translate(chinese); });
    if (options.page) game::UIManager::pageOpen = *options.page;
    // The keys and buttons the player chose in the settings.
    engine::Input::of(engine).bindings().load(*store);
    // Remote settings come only from an address given on the command line.
    packages::RemoteConfig::instance().configure(options.configUrl);
    // The ad request manager and the channel manager live across scenes from the start, on
    // the one object the host calls back on; a scene that brings its own gives way to them.
    engine::GameObject& services = engine.createObject(std::string(game::AdsManager::kObjectName));
    services.addComponent<game::AdsManager>();
    services.addComponent<game::SDKManager>().channel = chooseChannel(options.channel, *store);
    // The remote settings too: they are read once, early, and every screen after asks them.
    engine::GameObject& api = engine.createObject("API");
    api.addComponent<game::RemoteSettings>();
    engine.dontDestroyOnLoad(api);
    // Checkpoints stall for milliseconds, so they happen at scene changes, not mid-play.
    engine.addSceneActivatedListener([&store](engine::Scene&) { store->checkpoint(); });
    if (options.contactSheet) {
        std::string sheetError;
        bool written = writeContactSheet(engine, renderer, *store, resources, *options.contactSheet, sheetError);
        packages::RemoteConfig::instance().shutdown();
        return written ? 0 : fail(sheetError);
    }
    engine.loadScene(sceneName);

    std::optional<game::SolutionRunner> runner;
    game::LevelSolverWorld solverWorld(engine);
    if (options.solve) {
        std::string relative = "levels/" + sceneName + ".solution";
        std::optional<std::string> text = resources.readText(relative, error);
        if (!text) return fail("no solution for " + sceneName + ": " + error);
        std::optional<game::SolutionScript> script = game::SolutionScript::parse(*text, relative, error);
        if (!script) return fail(error);
        runner.emplace(std::move(*script), solverWorld, joystick);
    }

    int status = 0;
    if (runner) {
        engine::Input& input = engine::Input::of(engine);
        input.beginFrame();
        engine.step();  // the level loads at the end of this frame
        if (engine.activeScene().name() != sceneName) return 2;  // the load error is already logged
        long long frame = 1;
        for (; frame < *options.frames && runner->status() == game::SolutionRunner::Status::Running; ++frame) {
            input.beginFrame();
            solverWorld.frame();
            runner->update();
            engine.step();
        }
        if (runner->status() == game::SolutionRunner::Status::Won) {
            std::cout << runner->message() << " frames=" << frame << "\n";
        } else {
            std::cout << "no win: " << (runner->message().empty() ? "out of frames" : runner->message())
                      << " frames=" << frame << "\n";
            status = 1;
        }
    } else if (options.monkey) {
        game::MonkeyPlayer monkey(engine, solverWorld, joystick, options.seed, sceneName);
        engine::Input& input = engine::Input::of(engine);
        input.beginFrame();
        engine.step();
        if (engine.activeScene().name() != sceneName) return 2;  // the load error is already logged
        long long frame = 1;
        int quits = 0;
        for (; frame < *options.frames; ++frame) {
            // Leaving through the exit flow is one more thing a restless player does; play on.
            if (input.quitRequested()) {
                ++quits;
                input.cancelQuit();
            }
            input.beginFrame();
            solverWorld.frame();
            monkey.update();
            engine.step();
        }
        std::cout << "monkey frames=" << frame << " clicks=" << monkey.clicks() << " keys=" << monkey.keyTaps()
                  << " swaps=" << monkey.swaps() << " returns=" << monkey.returns() << " quits=" << quits
                  << " scene=" << engine.activeScene().name() << "\n";
    } else if (options.headless) {
        engine::Input& input = engine::Input::of(engine);
        input.beginFrame();
        engine.step();
        if (engine.activeScene().name() != sceneName) return 2;  // the load error is already logged
        // Leaving through the quit flow ends the run early.
        for (long long frame = 1; frame < *options.frames && !input.quitRequested(); ++frame) {
            input.beginFrame();
            engine.step();
        }
        if (options.screenshot && renderer.screenshotState() != engine::RenderSystem::ScreenshotState::Written) {
            return fail(renderer.screenshotError().empty() ? "the screenshot frame was not drawn"
                                                           : renderer.screenshotError());
        }
    } else {
        WindowOptions window;
        window.frames = options.frames;
        window.fullscreen = options.fullscreen;
        status = runWindowLoop(engine, *store, window);
    }
    packages::RemoteConfig::instance().shutdown();
    if (joystick.isRecording() && !joystick.stopRecording()) status = fail("the input recording is incomplete");
    if (!store->flush()) status = status == 0 ? 1 : status;
    store->checkpoint();
    store->setFlushObserver({});
    return status;
}

}  // namespace app
