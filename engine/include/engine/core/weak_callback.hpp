#pragma once
// A stored callback bound to an object that may be destroyed before it is called: the call is
// skipped once the object is gone. Event listeners, host callbacks and delayed replies hold
// these instead of raw pointers or captured `this`.
#include "engine/core/object.hpp"

#include <functional>
#include <utility>

namespace engine {

template <typename... Args>
class WeakCallback {
public:
    WeakCallback() = default;

    /// Calls `method` on `target` while the target lives.
    template <typename T>
    static WeakCallback bind(T* target, void (T::*method)(Args...)) {
        WeakCallback callback;
        callback.m_owner = target;
        callback.m_call = [method](Object& owner, Args... args) {
            (static_cast<T&>(owner).*method)(std::forward<Args>(args)...);
        };
        return callback;
    }

    /// Calls `function` while `owner` lives (a lambda that captures the owner's state).
    static WeakCallback bind(Object* owner, std::function<void(Args...)> function) {
        WeakCallback callback;
        callback.m_owner = owner;
        callback.m_call = [f = std::move(function)](Object&, Args... args) { f(std::forward<Args>(args)...); };
        return callback;
    }

    /// True when there is a call to make: bound, and the owner still exists.
    bool alive() const { return m_call && m_owner; }
    /// True when it was bound to an owner that has since been destroyed.
    bool expired() const { return m_call && !m_owner; }

    /// Makes the call; returns false (and calls nothing) when the owner is gone or unbound.
    bool operator()(Args... args) const {
        Object* owner = m_owner.get();
        if (!owner || !m_call) return false;
        m_call(*owner, std::forward<Args>(args)...);
        return true;
    }

    /// Same owner and same method/function object identity is not comparable for lambdas, so
    /// listeners are removed by owner.
    bool ownedBy(const Object* owner) const { return m_owner.get() == owner; }

private:
    Ref<Object> m_owner;
    std::function<void(Object&, Args...)> m_call;
};

}  // namespace engine
