// Clips and controllers from the asset folder: caching, broken files, and scene files that
// set up animators.
#include "anim_fixture.hpp"

#include "engine/core/log.hpp"
#include "engine/io/scene_file.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace engine {
namespace {

// Works on real files, because caching and file errors show up just when the library reads from a
// folder. It builds its own engine, since here the animation system needs that folder as its
// resources.
class AnimationAssets : public ::testing::Test {
protected:
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folders.
    AnimationAssets() : root(std::filesystem::temp_directory_path() / ("anim-assets-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(root / "anim");
        write("anim/idle.clip.json", R"({ "length": 1, "loop": true,
            "curves": [ { "property": "localPosition.x", "keys": [ { "time": 0, "value": 3 } ] } ] })");
        write("anim/bad.clip.json", R"({ "length": 1, "curves": [ { "property": "position.x", "keys": [] } ] })");
        // Each controller names its clip without folder or ending: "idle" is read from
        // anim/idle.clip.json. "broken" is well formed itself and fails through its clip.
        write("anim/hero.controller.json", R"({ "layers": [ { "states": [ { "name": "Idle", "clip": "idle" } ] } ] })");
        write("anim/broken.controller.json", R"({ "layers": [ { "states": [ { "name": "Idle", "clip": "bad" } ] } ] })");
        system = &engine.addSystem<AnimationSystem>(Resources(root));
        registerAnimationComponents(engine.registry());
    }
    ~AnimationAssets() override { std::filesystem::remove_all(root); }

    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the next line reads it.
    void write(const std::string& relative, std::string_view text) { std::ofstream(root / relative) << text; }

    std::filesystem::path root;
    Engine engine;
    AnimationSystem* system = nullptr;
};

TEST_F(AnimationAssets, LoadsOnceAndReportsABrokenFileOnce) {
    AnimationLibrary& library = system->library();
    auto idle = library.clip("idle");
    ASSERT_TRUE(idle);
    EXPECT_EQ(idle->name(), "idle");
    // Compares pointers, not contents: the second request must return the very same clip.
    EXPECT_EQ(library.clip("idle"), idle);

    LogCapture capture;
    EXPECT_FALSE(library.clip("bad"));
    // The failure is remembered too. A second attempt to parse would log the error again and raise
    // the count to 2.
    EXPECT_FALSE(library.clip("bad"));
    EXPECT_EQ(capture.count(LogLevel::Error), 1u);
    EXPECT_TRUE(capture.contains("anim/bad.clip.json: /curves/0/property: unknown property 'position.x'", LogLevel::Error));

    capture.clear();
    // The clip has already failed by now, yet its original reason appears in the controller's
    // message, so the reason is kept with the failure.
    EXPECT_FALSE(library.controller("broken"));
    EXPECT_TRUE(capture.contains("anim/broken.controller.json: /layers/0/states/0/clip: clip 'bad' is not available: "
                                 "anim/bad.clip.json: /curves/0/property",
                                 LogLevel::Error));
    EXPECT_FALSE(library.clip("missing"));
    EXPECT_TRUE(capture.contains("anim/missing.clip.json: no such file", LogLevel::Error));
}

TEST_F(AnimationAssets, AnimatorWithABrokenControllerStaysIdle) {
    GameObject& hero = engine.createObject("hero");
    Animator& animator = hero.addComponent<Animator>();
    animator.controller = "broken";
    LogCapture capture;
    // Three frames, so an error logged per frame would push the count below past 3.
    engine.runFrames(3);
    // Without a loaded controller these calls leave the state name empty and log no further error.
    animator.setBool("Run", true);
    animator.play("Idle");
    EXPECT_EQ(animator.currentStateName(), "");
    EXPECT_EQ(animator.controllerData(), nullptr);
    EXPECT_TRUE(capture.contains("Animator on 'hero': controller 'broken' is not available", LogLevel::Error));
    EXPECT_EQ(capture.count(LogLevel::Error), 3u);  // clip, controller, animator: once each

    // A failed controller is not final: a new one is taken up by the next step. Its clip has a
    // single key, so x is 3 at whatever time it is sampled.
    animator.setController("hero");
    engine.step();
    EXPECT_TRUE(animator.isInState("Idle"));
    EXPECT_FLOAT_EQ(hero.transform().localPosition().x, 3.0f);
}

TEST_F(AnimationAssets, SceneFilesSetUpAnimatorsAndClipPlayers) {
    // Written after the animation system was created and still found, since clips are read when
    // asked for.
    write("anim/pop.clip.json", R"({ "length": 0.25 })");
    SceneFileLoader loader(engine, Resources(root));
    std::string error;
    ASSERT_TRUE(loader.buildScene("test.scene.json", R"({ "objects": [
        { "id": 1, "name": "hero", "components": [
            { "type": "Animator", "fields": { "controller": "hero", "speed": 2, "updateMode": "unscaled" } } ] },
        { "id": 2, "name": "panel", "components": [
            { "type": "ClipPlayer", "fields": { "clips": ["pop"] } } ] } ] })",
                                  engine.activeScene(), error))
        << error;
    Animator* animator = engine.find("hero")->getComponent<Animator>();
    ClipPlayer* player = engine.find("panel")->getComponent<ClipPlayer>();
    ASSERT_TRUE(animator && player);
    EXPECT_EQ(animator->controller, "hero");
    EXPECT_FLOAT_EQ(animator->speed, 2.0f);
    // The scene file spells the mode as the text "unscaled", which loading turns into the enum
    // value.
    EXPECT_EQ(animator->updateMode, AnimatorUpdateMode::Unscaled);
    EXPECT_TRUE(player->play("pop"));
    EXPECT_FLOAT_EQ(player->length("pop"), 0.25f);
}

}  // namespace
}  // namespace engine
