#pragma once
// The game's own templates and animations in a test engine: every component registered, the
// source tree's assets, and an animation system that plays their clips and events.
#include "game/game_components.hpp"

#include "engine/anim/animation_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/engine_components.hpp"
#include "engine/io/resources.hpp"
#include "engine/io/scene_file.hpp"
#include "packages/package_components.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace game::coldtest {

class ShippedTemplates {
public:
    explicit ShippedTemplates(engine::Engine& engine)
        : m_engine(&engine), m_resources(*engine::Resources::locateRoot(std::nullopt, "/nonexistent")),
          m_loader(engine, m_resources) {
        engine::registerEngineComponents(engine.registry());
        packages::registerPackageComponents(engine.registry());
        registerGameComponents(engine.registry());
        engine.addSystem<engine::AnimationSystem>(m_resources);
    }

    /// A copy of the template placed at `at`; null (with a test failure) when it cannot load.
    engine::GameObject* place(const std::string& name, engine::Vec2 at) {
        std::string error;
        const engine::GameObject* original = m_loader.prefab(name, error);
        EXPECT_NE(original, nullptr) << error;
        if (!original) return nullptr;
        return m_engine->instantiate(*original, {at.x, at.y, 0.0f}, 0.0f);
    }

private:
    engine::Engine* m_engine;
    engine::Resources m_resources;
    engine::SceneFileLoader m_loader;
};

}  // namespace game::coldtest
