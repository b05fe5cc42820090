/*
 * Moves its own object's local height over time, for any number of tweens at once. Entries are
 * added by addMoveLocalY() and advanced by update(), which waits out the delay, eases the height
 * towards the target and calls the completion function. Cancelled and finished entries are only
 * marked done; update() removes them after its walk.
 */
#include "packages/tween/tween_runner.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

#include <algorithm>
#include <exception>

namespace packages {

float applyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
    case Ease::Linear: return t;
    // Fast at first, then slowing: t = 0.5 already gives 0.75.
    case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
    }
    return t;
}

void TweenRunner::addMoveLocalY(TweenId id, float to, float duration, TweenOptions options) {
    Entry entry;
    entry.id = id;
    entry.to = to;
    entry.duration = duration;
    entry.delay = options.delay;
    entry.ease = options.ease;
    entry.unscaled = options.unscaledTime;
    entry.createdFrame = engine().time().frameCount();
    entry.onComplete = std::move(options.onComplete);
    m_entries.push_back(std::move(entry));
}

bool TweenRunner::cancel(TweenId id) {
    for (Entry& entry : m_entries) {
        if (entry.id == id && !entry.done) {
            // Marked, not erased, because a completion call may cancel tweens while update() is
            // walking the list. The completion function is dropped, so a cancelled tween never
            // calls it.
            entry.done = true;
            entry.onComplete = nullptr;
            return true;
        }
    }
    return false;
}

int TweenRunner::cancelAll() {
    int cancelled = 0;
    for (Entry& entry : m_entries) {
        if (entry.done) continue;
        entry.done = true;
        entry.onComplete = nullptr;
        ++cancelled;
    }
    return cancelled;
}

bool TweenRunner::isRunning(TweenId id) const {
    return std::any_of(m_entries.begin(), m_entries.end(), [id](const Entry& e) { return e.id == id && !e.done; });
}

int TweenRunner::runningCount() const {
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.done; }));
}

void TweenRunner::update() {
    if (m_entries.empty()) return;
    const engine::Time& time = engine().time();
    const std::int64_t frame = time.frameCount();
    // Completion calls may start or cancel tweens: walk by index over the entries that
    // existed when the walk began, and never hold an entry across a call.
    const std::size_t count = m_entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = m_entries[i];
        // A tween does not advance in the frame that created it, so that frame's delta time is not
        // counted.
        if (entry.done || entry.createdFrame == frame) continue;
        entry.elapsed += entry.unscaled ? time.unscaledDeltaTime() : time.deltaTime();
        if (!entry.started) {
            if (entry.elapsed < entry.delay) continue;
            entry.started = true;
            // The start height is read when the delay ends, so movement during the delay is
            // respected.
            entry.from = transform().localPosition().y;
            // With a delay of 0.5 s and 0.52 s elapsed, the move starts 0.02 s in.
            entry.elapsed -= entry.delay;  // time past the delay already counts towards the move
        }
        // A duration of 0 finishes here at once, which also avoids dividing by zero below.
        const bool finished = entry.elapsed >= entry.duration;
        const float t = finished ? 1.0f : static_cast<float>(entry.elapsed / entry.duration);
        engine::Vec3 position = transform().localPosition();
        position.y = finished ? entry.to : entry.from + (entry.to - entry.from) * applyEase(entry.ease, t);
        transform().setLocalPosition(position);
        if (!finished) continue;

        entry.done = true;
        // Moved to a local because the call may add a tween and reallocate m_entries, leaving
        // entry dangling.
        std::function<void()> onComplete = std::move(entry.onComplete);
        entry.onComplete = nullptr;
        if (!onComplete) continue;
        // An exception is logged here so that the remaining tweens still advance.
        try {
            onComplete();
        } catch (const std::exception& failure) {
            engine::log::error("Tween on '{}': completion call failed: {}", gameObject().name(), failure.what());
        } catch (...) {
            engine::log::error("Tween on '{}': completion call failed", gameObject().name());
        }
    }
    std::erase_if(m_entries, [](const Entry& e) { return e.done; });
}

}  // namespace packages
