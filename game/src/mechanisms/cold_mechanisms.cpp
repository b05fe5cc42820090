/*
 * Registers six ice and snow components, giving each class a name and, where it has them, its
 * fields and operations. The strings are independent of the C++ names, so a member can be renamed
 * here while its string stays the same.
 */
#include "game/mechanisms/cold_mechanisms.hpp"

#include "game/mechanisms/freezing_water.hpp"
#include "game/mechanisms/melting_snow.hpp"
#include "game/mechanisms/snowball.hpp"
#include "game/mechanisms/snowman.hpp"
#include "game/mechanisms/updraft.hpp"
#include "game/mechanisms/vanishing_ice.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace game {

void registerColdMechanisms(engine::ComponentRegistry& registry) {
    registry.add<FreezingWater>("dongBang")
        .field("snow", &FreezingWater::snow)
        .field("snowScaleMax", &FreezingWater::snowScaleMax)
        .field("dongbang", &FreezingWater::freezing)
        .operation("Freeze", &FreezingWater::freezeByNumber);
    registry.add<MeltingSnow>("tanBang")
        .field("water", &MeltingSnow::water)
        .field("tanbang", &MeltingSnow::melting)
        .operation("tan", &MeltingSnow::meltByNumber);
    // The string and the member can differ widely: "snowBall1" sets hand, and "pNemTuyet" calls
    // throwBall. Changing a string breaks whatever looks the entry up by it.
    registry.add<Snowman>("nemTuyet")
        .field("snow", &Snowman::snow)
        .field("snowBall1", &Snowman::hand)
        .operation("pNemTuyet", &Snowman::throwBall);
    registry.add<Snowball>("snowBall").field("index", &Snowball::index).field("lifetime", &Snowball::lifetime);
    registry.add<VanishingIce>("iceBienMat").operation("pBienMat", &VanishingIce::vanishingEnded);
    registry.add<Updraft>("phanLuc");
}

}  // namespace game
