#pragma once
// Runs the routines of one engine. Entries are pooled, so starting and finishing routines
// in steady state allocates nothing beyond the coroutine frames themselves.
#include "engine/core/routine.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Component;
class Time;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : m_time(&time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Runs the routine at once up to its first wait. Returns an empty handle when it
    /// finished without waiting.
    RoutineHandle start(Component& owner, Routine routine);
    /// Stops a routine; its frame is freed now, or right after its current resume when the
    /// routine stops itself.
    void stop(RoutineHandle handle);
    void stopAllOwnedBy(const Component& owner);
    bool isRunning(RoutineHandle handle) const;
    std::size_t runningCount() const;

    /// The frame stage: time waits, next-frame waits and conditions.
    void resumeFrameWaits();
    void resumeEndOfFrame();
    void resumeAfterFixedStep();

    /// Used by the awaitables through detail::suspendCurrentRoutine.
    void suspendCurrent(std::coroutine_handle<> resumePoint, WaitKind kind, double seconds,
                        void* predicateObject, bool (*predicate)(void*));

private:
    struct Entry {
        Routine::Handle root;
        std::coroutine_handle<> resumePoint;
        const Component* owner = nullptr;
        std::uint64_t id = 0;
        WaitKind kind = WaitKind::None;
        double until = 0.0;
        std::int64_t frame = 0;      // frame in which the wait began
        std::int64_t fixedStep = 0;  // first physics step after which a fixed wait may resume
        void* predicateObject = nullptr;
        bool (*predicate)(void*) = nullptr;
        bool running = false;
        bool stopped = false;
        bool inUse = false;
    };

    bool ready(const Entry& entry) const;
    void resume(std::size_t index);
    void release(std::size_t index);
    std::size_t acquire();
    template <typename Filter>
    void resumeWhere(Filter filter);

    const Time* m_time;
    std::vector<std::unique_ptr<Entry>> m_entries;
    std::vector<std::size_t> m_free;
    std::vector<Entry*> m_resumeStack;
    std::uint64_t m_nextId = 1;
    std::size_t m_running = 0;
};

}  // namespace engine
