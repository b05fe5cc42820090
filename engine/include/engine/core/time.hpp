#pragma once
// Engine time: frames at a target of 60 Hz, physics steps of 0.02 s with an accumulator, a
// maximum frame time, a time scale, and scaled/unscaled clocks. The engine is stepped with a
// real-time delta by its caller (the window loop measures it, the headless runner and tests
// pass a virtual 1/60 s), so everything downstream is deterministic.
#include <cstdint>

namespace engine {

class Time {
public:
    static constexpr double kTargetFrameSeconds = 1.0 / 60.0;
    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

    /// Scaled frame time; inside a physics step it is the fixed step, as game code expects.
    float deltaTime() const { return m_inFixedStep ? m_fixedDeltaTime : m_deltaTime; }
    float unscaledDeltaTime() const { return m_inFixedStep ? m_fixedDeltaTime : m_unscaledDeltaTime; }
    float fixedDeltaTime() const { return m_fixedDeltaTime; }
    /// Scaled seconds since start (the fixed-step time inside a physics step).
    double time() const { return m_inFixedStep ? m_fixedTime : m_time; }
    double unscaledTime() const { return m_unscaledTime; }
    double fixedTime() const { return m_fixedTime; }
    /// Real seconds since start, not clamped by the maximum frame time.
    double realtimeSinceStartup() const { return m_realTime; }
    float timeScale() const { return m_timeScale; }
    /// Negative or non-finite scales are refused (kept at the previous value).
    void setTimeScale(float scale);
    float maximumDeltaTime() const { return kMaximumDeltaTime; }
    std::int64_t frameCount() const { return m_frameCount; }
    std::int64_t fixedStepCount() const { return m_fixedStepCount; }
    bool inFixedStep() const { return m_inFixedStep; }

private:
    friend class Engine;
    void beginFrame(double realDeltaSeconds);
    /// True while another physics step is due this frame; advances the step clock.
    bool beginFixedStep();
    void endFixedStep() { m_inFixedStep = false; }

    float m_deltaTime = 0.0f;
    float m_unscaledDeltaTime = 0.0f;
    float m_fixedDeltaTime = kFixedDeltaTime;
    float m_timeScale = 1.0f;
    double m_time = 0.0;
    double m_unscaledTime = 0.0;
    double m_fixedTime = 0.0;
    double m_realTime = 0.0;
    double m_fixedAccumulator = 0.0;
    std::int64_t m_frameCount = 0;
    std::int64_t m_fixedStepCount = 0;
    bool m_inFixedStep = false;
};

}  // namespace engine
