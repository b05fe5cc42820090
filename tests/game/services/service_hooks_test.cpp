/*
 * Checks two rules: the update prompt opens its popup only when the settings carry a higher
 * version code than the build, and a store page address is made only for a non-empty package name.
 * Each prompt case builds its own engine, so no settings or popup carry over to the next.
 */
#include "game/services/remote_settings.hpp"
#include "game/services/service_hooks.hpp"

#include "packages/remoteconfig/remote_config.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(ServiceHooks, TheUpdatePromptShowsOnlyForAnOlderBuild) {
    const struct {
        int version;
        int versionCode;
        bool shown;
    } cases[] = {{5, 5, false}, {5, 6, true}, {6, 5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.versionCode);
        engine::Engine engine;
        RemoteSettings& settings = engine.createObject("API").addComponent<RemoteSettings>();
        settings.apiInfor.versionCode = c.versionCode;
        settings.IsRemoteConfigInitCompleted = true;  // no client: the settings stay as set
        engine::GameObject& popup = engine.createObject("Update popup");
        // Starts hidden, so finding it active after the step means the prompt opened it, as with
        // version 5 against code 6.
        popup.setActive(false);
        UpdatePrompt& prompt = engine.createObject("Version check").addComponent<UpdatePrompt>();
        prompt.version = c.version;
        prompt.popUpdate = &popup;
        engine.step();
        EXPECT_EQ(popup.activeSelf(), c.shown);
    }
}

TEST(ServiceHooks, StorePagesNeedAPackage) {
    EXPECT_EQ(storePageOf("org.example.other"), std::string(kStorePagePrefix) + "org.example.other");
    EXPECT_EQ(storePageOf(""), "");
}

}  // namespace
}  // namespace game
