#pragma once
// The component that runs the tweens of its object, added by Tween on first use. Tweens live
// and die with the object: destroying it drops them (without completion calls), and they
// wait while the object is inactive.
#include "packages/tween/types.hpp"

#include "engine/core/component.hpp"

#include <vector>

namespace packages {

class TweenRunner final : public engine::Component {
public:
    TweenRunner() = default;
    /// A copy (template instantiation) starts with no tweens: a running tween belongs to the
    /// object it was started on.
    TweenRunner(const TweenRunner& other) : engine::Component(other) {}

    /// Starts moving this object's local y to `to` over `duration` seconds.
    void addMoveLocalY(TweenId id, float to, float duration, TweenOptions options);
    /// Stops a tween without its completion call. False when it is not running here.
    bool cancel(TweenId id);
    /// Stops every tween here; returns how many were running.
    int cancelAll();
    bool isRunning(TweenId id) const;
    int runningCount() const;

    void update() override;

private:
    struct Entry {
        TweenId id;
        float to = 0.0f;
        float from = 0.0f;
        float duration = 0.0f;
        float delay = 0.0f;
        Ease ease = Ease::Linear;
        bool unscaled = false;
        bool started = false;
        bool done = false;
        double elapsed = 0.0;
        std::int64_t createdFrame = 0;
        std::function<void()> onComplete;
    };
    std::vector<Entry> m_entries;
};

}  // namespace packages
