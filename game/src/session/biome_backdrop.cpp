/*
 * Picks a backdrop sprite from the level number in the scene's name and sets it on the object's
 * SpriteRenderer when the object awakes.
 */
#include "game/session/biome_backdrop.hpp"

#include "game/session/level_names.hpp"

#include "engine/core/field_codec.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace game {

// Upper bounds are inclusive: level 30 is forest, 31 and 50 are frozen, 51 and above desert. A
// scene name without a level gives an empty string.
std::string BiomeBackdrop::spriteFor(std::string_view sceneName) const {
    const std::optional<int> level = levelForSceneName(sceneName);
    if (!level) return {};
    if (*level <= 30) return forest;
    if (*level <= 50) return frozen;
    return desert;
}

void BiomeBackdrop::awake() {
    const std::string sprite = spriteFor(gameObject().scene().name());
    // An empty name leaves the renderer's current sprite in place, which also covers a sprite
    // field left blank.
    if (sprite.empty()) return;
    engine::SpriteRenderer* renderer = getComponent<engine::SpriteRenderer>();
    if (!renderer) {
        engine::log::warn("BiomeBackdrop on '{}': no SpriteRenderer on the object", gameObject().name());
        return;
    }
    renderer->setSprite(sprite);
}

void registerBiomeBackdrop(engine::ComponentRegistry& registry) {
    registry.add<BiomeBackdrop>("BiomeBackdrop")
        .field("forest", &BiomeBackdrop::forest)
        .field("frozen", &BiomeBackdrop::frozen)
        .field("desert", &BiomeBackdrop::desert);
}

}  // namespace game
