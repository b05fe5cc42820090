#include "game/mechanisms/freezing_water.hpp"

#include "engine/core/log.hpp"

namespace game {

void FreezingWater::freeze(bool value) {
    freezing = value;
    engine::log::info("dongBang: Freeze {}", value);
}

void FreezingWater::start() {
    freezing = false;
}

void FreezingWater::update() {
    if (!freezing) return;
    engine::log::info("dongBang: freezing {}", freezing);
    engine::GameObject* block = snow.get();
    if (!block) {
        // Nothing to grow: the water stays as it is rather than vanishing with no ice to stand on.
        if (!m_warnedNoSnow) engine::log::warn("dongBang on '{}': no snow block to grow", gameObject().name());
        m_warnedNoSnow = true;
        freezing = false;
        return;
    }
    block->setActive(true);
    engine::Vec3 scale = block->transform().localScale();
    scale.x += kGrowthPerFrame;
    if (scale.x >= snowScaleMax) {
        scale.x = snowScaleMax;
        freezing = false;
        block->transform().setLocalScale(scale);
        // A block placed under its water would go with it.
        if (block->transform().isChildOf(transform())) block->transform().setParent(nullptr, true);
        gameObject().setActive(false);
        return;
    }
    block->transform().setLocalScale(scale);
}

}  // namespace game
