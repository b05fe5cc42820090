/*
 * Shows one randomly chosen hint in a text label as the component starts, and again whenever the
 * registered operation is invoked. Awake also publishes the component through s_instance, where
 * the last one to wake replaces any earlier one.
 */
#include "game/meta/random_tip.hpp"

#include "game/localization/localization.hpp"

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/registry.hpp"
#include "engine/ui/text.hpp"

namespace game {

void RandomTip::awake() {
    s_instance = this;
}

void RandomTip::start() {
    randomTip();
}

void RandomTip::randomTip() {
    if (!textTip) textTip = getComponent<engine::Text>();
    if (tip.empty()) {
        engine::log::warn("RandomTip '{}': no hints to show", gameObject().name());
        return;
    }
    if (!textTip) {
        engine::log::warn("RandomTip '{}': no label to write", gameObject().name());
        return;
    }
    // The result indexes tip unchecked, so range must leave out its upper bound: with three hints
    // only 0, 1 and 2 are valid. The empty list has already returned above.
    int index = engine::globalRandom().range(0, static_cast<int>(tip.size()));
    textTip->setText(translate("小提示 :") + "\n" + translate(tip[static_cast<std::size_t>(index)]));
}

void registerRandomTip(engine::ComponentRegistry& registry) {
    registry.add<RandomTip>("randomTip")
        .field("tip", &RandomTip::tip)
        .field("textTip", &RandomTip::textTip)
        .operation("RandomTip", &RandomTip::randomTip);
}

}  // namespace game
