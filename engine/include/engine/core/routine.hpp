#pragma once
// Routines: C++20 coroutines started by a component and run by the engine between Update and
// LateUpdate. They stop when their component is disabled or destroyed (or its object is
// deactivated), or when stopped by handle.
//
//     engine::Routine Door::openSlowly() {
//         co_await engine::waitSeconds(0.5);          // scaled time: stops while paused
//         co_await engine::waitUntil([this] { return ready; });
//         co_await closeAfter(1.0);                   // nested routine, runs inline
//     }
//     startRoutine(openSlowly());
//
// Hold other objects through Ref<T> across a co_await: they may be destroyed meanwhile.
// Give waitUntil a lambda that captures `this` or the routine's locals by reference, never a
// copy of something with a destructor: g++ 12 destroys the by-value captures of a lambda
// created inside a co_await expression twice (a Ref copied in there loses a reference).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

class RoutineScheduler;

/// The return type of a routine function. Owns its coroutine frame until the engine takes it.
class Routine {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept {
            struct Final {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> self) noexcept {
                    auto next = self.promise().continuation;
                    return next ? next : std::noop_coroutine();
                }
                void await_resume() noexcept {}
            };
            return Final{};
        }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (m_handle) m_handle.destroy();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (m_handle) m_handle.destroy();
    }

    // Awaiting a routine inside another runs it inline; its waits suspend the whole stack.
    bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
        m_handle.promise().continuation = parent;
        return m_handle;
    }
    void await_resume() const {
        if (m_handle && m_handle.promise().error) std::rethrow_exception(m_handle.promise().error);
    }

    Handle release() { return std::exchange(m_handle, {}); }

private:
    explicit Routine(Handle handle) : m_handle(handle) {}
    Handle m_handle;
};

/// Identifies a started routine; a default handle refers to none.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind { None, ScaledSeconds, RealSeconds, NextFrame, EndOfFrame, NextFixedStep, Condition };

namespace detail {
/// Records what the routine being resumed now waits for. Called from awaitables only.
void suspendCurrentRoutine(std::coroutine_handle<> resumePoint, WaitKind kind, double seconds,
                           void* predicateObject = nullptr, bool (*predicate)(void*) = nullptr);
}  // namespace detail

struct WaitAwaitable {
    WaitKind kind;
    double seconds = 0.0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> self) const { detail::suspendCurrentRoutine(self, kind, seconds); }
    void await_resume() const noexcept {}
};

/// Resumes once this many seconds of scaled time have passed (never in the same frame).
inline WaitAwaitable waitSeconds(double seconds) { return {WaitKind::ScaledSeconds, seconds}; }
/// Resumes after this many seconds of unscaled time; keeps running while time scale is 0.
inline WaitAwaitable waitRealSeconds(double seconds) { return {WaitKind::RealSeconds, seconds}; }
/// Resumes in the routine stage of the next frame.
inline WaitAwaitable nextFrame() { return {WaitKind::NextFrame}; }
/// Resumes at the end of this frame, after LateUpdate and rendering.
inline WaitAwaitable endOfFrame() { return {WaitKind::EndOfFrame}; }
/// Resumes after the next physics step and its contact calls.
inline WaitAwaitable nextFixedStep() { return {WaitKind::NextFixedStep}; }

template <typename Predicate>
struct ConditionAwaitable {
    Predicate predicate;
    bool await_ready() { return predicate(); }
    void await_suspend(std::coroutine_handle<> self) {
        // The awaitable lives in the suspended frame, so the scheduler can call it in place.
        detail::suspendCurrentRoutine(self, WaitKind::Condition, 0.0, this, [](void* me) {
            return static_cast<ConditionAwaitable*>(me)->predicate();
        });
    }
    void await_resume() const noexcept {}
};

/// Resumes in the first later frame's routine stage where the predicate holds; returns at once
/// when it holds already.
template <typename Predicate>
ConditionAwaitable<Predicate> waitUntil(Predicate predicate) {
    return {std::move(predicate)};
}

template <typename Predicate>
auto waitWhile(Predicate predicate) {
    return waitUntil([p = std::move(predicate)]() mutable { return !p(); });
}

}  // namespace engine
