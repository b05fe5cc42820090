#pragma once
// The first level's walk through the controls, one hint at a time, while the saved
// "tutorial" is 1 (the first level has never been won): move, take a key, swap, jump, take
// both keys. Until their hint comes the swap button and the jump button are hidden, and the
// `hideObjs` stay hidden for the whole first play. Each rule hides only the hint before it
// and shows its own, so a hint skipped over (both keys taken before the jump) stays where it
// was.
//
// Once the first level is won ("tutorial" 2, or any other value than 1) the hints are hidden
// and every control is shown from the start.
#include "game/session/swap_button.hpp"

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

#include <vector>

namespace game {

class Tutorial final : public engine::Component {
public:
    static constexpr int kSteps = 6;

    /// The hint objects, 0 to 5.
    std::vector<engine::Ref<engine::GameObject>> step;
    /// The swap button whose state the swap hint waits for; its object is hidden with the
    /// button's picture so no device can swap before the hint. The level's when unset.
    engine::Ref<SwapButton> buttonSwap;
    /// The swap button's picture on screen ("Swap button" when unset).
    engine::Ref<engine::GameObject> buttonSwapView;
    /// The on-screen jump button, shown with the jump hint ("Jump button" when unset).
    engine::Ref<engine::GameObject> buttonW;
    std::vector<engine::Ref<engine::GameObject>> hideObjs;
    bool endstep1 = false;
    bool endstep2 = false;
    bool endstep3 = false;
    bool endstep4 = false;
    bool endstep5 = false;

    void awake() override;
    void start() override;
    void update() override;

    /// True while the tutorial runs (the saved "tutorial" is 1).
    bool running();

private:
    void showStep(int index, bool shown);
    void showSwap(bool shown);
    static void show(const engine::Ref<engine::GameObject>& object, bool shown);
};

void registerTutorial(engine::ComponentRegistry& registry);

}  // namespace game
