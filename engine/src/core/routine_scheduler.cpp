/*
 * Keeps coroutines in reusable slots and resumes each one when the wait it asked for is met.
 * start() runs the body at once; a wait inside it comes back through suspendCurrentRoutine, which
 * records the resume point and condition on the slot at the top of m_resumeStack. The three resume
 * walks later pick the slots whose condition holds and pass them to resume(), which releases a
 * slot once its routine has finished or been stopped. The waits read m_time, so the clock has to
 * be advanced before a walk for them to come due.
 */
#include "engine/core/routine_scheduler.hpp"

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"

namespace engine {
namespace {
// The scheduler whose routine is being resumed on this thread (routines are main-thread only).
thread_local RoutineScheduler* t_activeScheduler = nullptr;
}  // namespace

namespace detail {
// Reaches the scheduler through the thread-local pointer that resume() sets. Without one there is
// no slot to hold the resume point, so the wait is logged and dropped.
void suspendCurrentRoutine(std::coroutine_handle<> resumePoint, WaitKind kind, double seconds,
                           void* predicateObject, bool (*predicate)(void*)) {
    if (!t_activeScheduler) {
        log::error("Routine: a routine waited outside the engine; it will never resume");
        return;
    }
    t_activeScheduler->suspendCurrent(resumePoint, kind, seconds, predicateObject, predicate);
}
}  // namespace detail

RoutineScheduler::~RoutineScheduler() {
    for (auto& entry : m_entries) {
        if (entry->inUse && entry->root) entry->root.destroy();
    }
}

// Takes the most recently freed slot first. Entries live behind unique_ptr, so the pointer
// resume() holds stays valid when a nested start() grows the vector.
std::size_t RoutineScheduler::acquire() {
    if (!m_free.empty()) {
        std::size_t index = m_free.back();
        m_free.pop_back();
        return index;
    }
    m_entries.push_back(std::make_unique<Entry>());
    return m_entries.size() - 1;
}

// Destroying the root frame is only legal while the coroutine is suspended, so the stop functions
// do not call this for an entry that is running.
void RoutineScheduler::release(std::size_t index) {
    Entry& entry = *m_entries[index];
    if (entry.root) entry.root.destroy();
    entry = Entry{};
    m_free.push_back(index);
    --m_running;
}

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine) {
    Routine::Handle root = routine.release();
    if (!root) return {};
    std::size_t index = acquire();
    Entry& entry = *m_entries[index];
    entry.root = root;
    entry.resumePoint = root;
    entry.owner = &owner;
    // Ids count up and are not tied to the slot, so an old handle does not match a new routine in
    // a recycled slot.
    entry.id = m_nextId++;
    entry.inUse = true;
    ++m_running;
    RoutineHandle handle{entry.id};
    resume(index);
    // A routine that ended before its first wait has already lost its slot, so the caller gets an
    // empty handle.
    return isRunning(handle) ? handle : RoutineHandle{};
}

void RoutineScheduler::resume(std::size_t index) {
    Entry* entry = m_entries[index].get();
    // Cleared first so that None after the resume means the body suspended without reaching
    // suspendCurrent().
    entry->kind = WaitKind::None;
    entry->running = true;
    // A routine may start another one, which nests this call; restoring the previous pointer lets
    // the outer body go on waiting correctly.
    RoutineScheduler* previous = t_activeScheduler;
    t_activeScheduler = this;
    m_resumeStack.push_back(entry);
    // The resume point can differ from the root, because each wait stores its own handle;
    // completion is therefore checked on the root below.
    entry->resumePoint.resume();
    m_resumeStack.pop_back();
    t_activeScheduler = previous;
    entry->running = false;
    if (entry->root.done()) {
        if (entry->root.promise().error) {
            try {
                std::rethrow_exception(entry->root.promise().error);
            } catch (const std::exception& failure) {
                log::error("Routine of {} on '{}' threw: {}", entry->owner->typeName(),
                           entry->owner->gameObject().name(), failure.what());
            } catch (...) {
                log::error("Routine of {} on '{}' threw an unknown exception", entry->owner->typeName(),
                           entry->owner->gameObject().name());
            }
        }
        release(index);
    } else if (entry->stopped || entry->kind == WaitKind::None) {
        // Stopped from inside its own body, or suspended on an awaitable the engine does
        // not know: either way it can never resume.
        if (!entry->stopped) log::error("Routine: suspended without an engine wait; stopping it");
        release(index);
    }
}

void RoutineScheduler::suspendCurrent(std::coroutine_handle<> resumePoint, WaitKind kind, double seconds,
                                      void* predicateObject, bool (*predicate)(void*)) {
    if (m_resumeStack.empty()) return;
    Entry& entry = *m_resumeStack.back();
    entry.resumePoint = resumePoint;
    entry.kind = kind;
    // Remembered so that ready() holds the routine back until a later frame, even for a wait of
    // zero seconds.
    entry.frame = m_time->frameCount();
    entry.predicateObject = predicateObject;
    entry.predicate = predicate;
    switch (kind) {
    case WaitKind::ScaledSeconds: entry.until = m_time->time() + seconds; break;
    case WaitKind::RealSeconds: entry.until = m_time->unscaledTime() + seconds; break;
    // With a step count of 10, the target is 10 inside a step and 11 outside one.
    case WaitKind::NextFixedStep:
        // Waiting inside a physics step resumes after that step; otherwise after the next.
        entry.fixedStep = m_time->fixedStepCount() + (m_time->inFixedStep() ? 0 : 1);
        break;
    default: break;
    }
}

void RoutineScheduler::stop(RoutineHandle handle) {
    if (!handle) return;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        Entry& entry = *m_entries[i];
        if (!entry.inUse || entry.id != handle.id) continue;
        entry.stopped = true;
        // A routine stopping itself is still executing, so it is only marked here and resume()
        // releases it once the body suspends or ends.
        if (!entry.running) release(i);
        return;
    }
}

void RoutineScheduler::stopAllOwnedBy(const Component& owner) {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        Entry& entry = *m_entries[i];
        if (!entry.inUse || entry.owner != &owner) continue;
        entry.stopped = true;
        if (!entry.running) release(i);
    }
}

// A routine that stopped itself counts as not running, although its slot stays in use until
// control returns to resume().
bool RoutineScheduler::isRunning(RoutineHandle handle) const {
    if (!handle) return false;
    for (const auto& entry : m_entries) {
        if (entry->inUse && entry->id == handle.id) return !entry->stopped;
    }
    return false;
}

std::size_t RoutineScheduler::runningCount() const {
    return m_running;
}

// The frame test comes first, so a predicate is not called in the frame that began the wait.
// End-of-frame and fixed-step waits yield false because their own walks handle them.
bool RoutineScheduler::ready(const Entry& entry) const {
    bool laterFrame = m_time->frameCount() > entry.frame;
    switch (entry.kind) {
    case WaitKind::ScaledSeconds: return laterFrame && m_time->time() >= entry.until;
    case WaitKind::RealSeconds: return laterFrame && m_time->unscaledTime() >= entry.until;
    case WaitKind::NextFrame: return laterFrame;
    case WaitKind::Condition: return laterFrame && entry.predicate(entry.predicateObject);
    default: return false;
    }
}

template <typename Filter>
void RoutineScheduler::resumeWhere(Filter filter) {
    // Routines started during this walk land in fresh or recycled slots; the frame checks in
    // `ready` keep them from resuming before their first wait has passed.
    std::size_t count = m_entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = *m_entries[i];
        if (!entry.inUse || entry.stopped || entry.running) continue;
        if (filter(entry)) resume(i);
    }
}

void RoutineScheduler::resumeFrameWaits() {
    resumeWhere([this](const Entry& entry) { return ready(entry); });
}

void RoutineScheduler::resumeEndOfFrame() {
    // No frame test here: a wait begun earlier in this frame is due at the end of the same frame.
    resumeWhere([](const Entry& entry) { return entry.kind == WaitKind::EndOfFrame; });
}

void RoutineScheduler::resumeAfterFixedStep() {
    resumeWhere([this](const Entry& entry) {
        return entry.kind == WaitKind::NextFixedStep && m_time->fixedStepCount() >= entry.fixedStep;
    });
}

}  // namespace engine
