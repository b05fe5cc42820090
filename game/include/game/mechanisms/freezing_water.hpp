#pragma once
// Water that freezes over: once told to freeze, a snow block grows out of it frame by frame
// (0.1 of horizontal scale per frame, not scaled by time) until it reaches its full width; the
// water itself then goes. Cold light rays start it through freeze(true).
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace game {

class FreezingWater final : public engine::Component {
public:
    static constexpr float kGrowthPerFrame = 0.1f;

    /// The block that grows out of the water; inactive until the freezing starts. It is
    /// moved out of the water's tree when the water goes, so that it stays.
    engine::Ref<engine::GameObject> snow;
    /// The block's final horizontal local scale.
    float snowScaleMax = 1.0f;
    /// Freezing in progress; cleared before the first frame.
    bool freezing = false;

    /// Starts (true) or halts (false) the freezing; logs the value. A call after the water
    /// is gone changes nothing that can be seen.
    void freeze(bool value);
    /// Name-based form of freeze for animation events and messages: non-zero freezes.
    void freezeByNumber(int value) { freeze(value != 0); }

    void start() override;
    void update() override;

private:
    bool m_warnedNoSnow = false;
};

}  // namespace game
