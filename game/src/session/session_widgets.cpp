/*
 * Registers the session components with the engine's registry, tying each string name to a C++
 * member or method. Three classes are described here directly; the others have their own register
 * functions, which registerSessionWidgets() calls, so one call covers them all.
 */
#include "game/session/session_widgets.hpp"

#include "game/session/camera_zoom.hpp"
#include "game/session/control_hint.hpp"
#include "game/session/group_camera_rig.hpp"
#include "game/session/offset_scroller.hpp"
#include "game/session/rating_stars.hpp"
#include "game/session/swap_picture.hpp"
#include "game/session/tutorial.hpp"

#include "engine/core/field_codec.hpp"
#include "engine/core/registry.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/ui_image.hpp"

namespace game {

void registerSessionWidgets(engine::ComponentRegistry& registry) {
    // The registered strings are separate from the C++ names and may differ, as changeImage and
    // SwapPicture do. Renaming a class or member must leave its string alone, or lookups by the
    // old name fail.
    registry.add<SwapPicture>("changeImage")
        .field("myImage", &SwapPicture::myImage)
        .field("ima1", &SwapPicture::ima1)
        .field("ima2", &SwapPicture::ima2)
        .field("EffectStar", &SwapPicture::EffectStar)
        .field("Pfire", &SwapPicture::Pfire)
        .field("Pwater", &SwapPicture::Pwater)
        .field("fire", &SwapPicture::fire)
        .field("water", &SwapPicture::water)
        .field("iconFire", &SwapPicture::iconFire)
        .field("iconWater", &SwapPicture::iconWater);
    registry.add<RatingStars>("starControl")
        .field("starObj", &RatingStars::starObj)
        .field("hand", &RatingStars::hand)
        .operation("clickStar", &RatingStars::clickStar)
        .operation("ClosePopUp", &RatingStars::closePopUp);
    // A savedOffset set through the registry does not last: OffsetScroller::start() overwrites it
    // once it has a sprite.
    registry.add<OffsetScroller>("OffsetScroller")
        .field("scrollSpeed", &OffsetScroller::scrollSpeed)
        .field("savedOffset", &OffsetScroller::savedOffset)
        .field("_renderer", &OffsetScroller::_renderer);
    registerCameraZoom(registry);
    registerGroupCameraRig(registry);
    registerControlHint(registry);
    registerTutorial(registry);
}

}  // namespace game
