/*
 * Keeps one on-screen picture in step with which of two characters is controlled. Each update asks
 * the game manager for the side, then copies that side's sprite, switches the two icons and spawns
 * a sparkle at the character if one is due. The fire and water flags remember the last side
 * between frames.
 */
#include "game/session/swap_picture.hpp"

#include "game/core/tags.hpp"
#include "game/session/game_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/ui_image.hpp"

namespace game {

void SwapPicture::start() {
    myImage = getComponent<engine::UiImage>();
    Pfire = engine().findWithTag(tags::kFireCharacter);
    Pwater = engine().findWithTag(tags::kIceCharacter);
    fire = true;
    water = true;
    if (!Pfire) engine::log::warn("changeImage on '{}': no object tagged '{}', no sparkle for it", gameObject().name(), tags::kFireCharacter);
    if (!Pwater) engine::log::warn("changeImage on '{}': no object tagged '{}', no sparkle for it", gameObject().name(), tags::kIceCharacter);
}

void SwapPicture::update() {
    const GameManager* manager = GameManager::tryInstance();
    show(manager ? manager->fire : true);
}

void SwapPicture::show(bool fireControlled) {
    const engine::UiImage* picture = fireControlled ? ima1.get() : ima2.get();
    if (engine::UiImage* own = myImage.get(); own && picture) own->sprite = picture->sprite;
    if (engine::GameObject* icon = iconFire.get()) icon->setActive(fireControlled);
    if (engine::GameObject* icon = iconWater.get()) icon->setActive(!fireControlled);
    if (!EffectStar) return;
    bool& due = fireControlled ? fire : water;
    if (!due) return;
    sparkleAt(fireControlled ? Pfire.get() : Pwater.get());
    // Disarms the side just shown and arms the other: staying on fire sparkles once, and going to
    // water and back sparkles again. Both flags start true, so the first update is due as well.
    fire = !fireControlled;
    water = fireControlled;
}

void SwapPicture::sparkleAt(const engine::GameObject* character) {
    const engine::GameObject* sparkle = EffectStar.get();
    if (!character || !sparkle) return;
    const engine::Transform& at = character->transform();
    engine().instantiate(*sparkle, at.position(), at.rotation());
}

}  // namespace game
