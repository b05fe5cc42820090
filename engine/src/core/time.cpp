/*
 * Turns one measured frame length into scaled, unscaled and real clocks, then hands out fixed
 * steps from an accumulator that beginFixedStep drains by one step for each true return.
 * beginFrame has to run first in a frame, since it fills that accumulator.
 */
#include "engine/core/time.hpp"

#include "engine/core/log.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

void Time::setTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0.0f) {
        log::warn("Time: refusing time scale {}", scale);
        return;
    }
    m_timeScale = scale;
}

void Time::beginFrame(double realDeltaSeconds) {
    if (!std::isfinite(realDeltaSeconds) || realDeltaSeconds < 0.0) realDeltaSeconds = 0.0;
    // Only the real clock takes the full length; capping the others limits how many fixed steps
    // one long stall can queue.
    double unscaled = std::min(realDeltaSeconds, static_cast<double>(kMaximumDeltaTime));
    m_realTime += realDeltaSeconds;
    m_unscaledDeltaTime = static_cast<float>(unscaled);
    m_deltaTime = static_cast<float>(unscaled * m_timeScale);
    m_unscaledTime += unscaled;
    m_time += unscaled * m_timeScale;
    m_fixedAccumulator += unscaled * m_timeScale;
    ++m_frameCount;
}

bool Time::beginFixedStep() {
    // A small tolerance keeps 1/60 s frames from drifting a step late through rounding.
    constexpr double kTolerance = 1e-9;
    if (m_fixedAccumulator + kTolerance < m_fixedDeltaTime || m_timeScale == 0.0f) return false;
    m_fixedAccumulator -= m_fixedDeltaTime;
    m_fixedTime += m_fixedDeltaTime;
    ++m_fixedStepCount;
    m_inFixedStep = true;
    return true;
}

}  // namespace engine
