#pragma once
// Class-wide instance accessors for scene components (one per component type). The stored
// instance reads as absent once its object is destroyed, so a new scene finds its own.
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace game {

namespace detail {
template <typename T>
T* findOrCreate(bool logWhenMissing) {
    engine::Engine& engine = engine::Engine::current();
    if (T* found = engine.findObjectOfType<T>()) return found;
    std::string_view name = engine.registry().typeOf<T>().name;
    if (logWhenMissing) engine::log::error("{} is nothing", name);
    return &engine.createObject(std::string(name)).template addComponent<T>();
}
}  // namespace detail

/// The class-wide instance slot of a component type; components that already have another
/// base class use it directly (the singleton bases below are built on it).
template <typename T, bool kLogWhenMissing = true>
class SingletonSlot {
public:
    /// The live instance: the stored one, else the first in the loaded scenes, else a new
    /// object named after the type (logging "<type> is nothing" first when the slot says so).
    static T* instance() {
        if (!s_instance) s_instance = detail::findOrCreate<T>(kLogWhenMissing);
        return s_instance.get();
    }
    /// The live instance, or null: never creates one (for late callbacks and teardown).
    static T* tryInstance() {
        if (!s_instance) {
            if (engine::Engine* engine = engine::Engine::tryCurrent()) s_instance = engine->findObjectOfType<T>();
        }
        return s_instance.get();
    }
    /// Takes the slot when it is free; true when `candidate` holds it.
    static bool claim(T* candidate) {
        if (!s_instance) s_instance = candidate;
        return s_instance.get() == candidate;
    }

private:
    static inline engine::Ref<T> s_instance;
};

/// The class-wide accessors both singleton bases share.
template <typename T, bool kLogWhenMissing>
class SingletonAccess : public engine::Component {
public:
    static T* instance() { return SingletonSlot<T, kLogWhenMissing>::instance(); }
    static T* tryInstance() { return SingletonSlot<T, kLogWhenMissing>::tryInstance(); }

protected:
    /// Claims the instance when there is none; true when this component is the instance.
    bool claimInstance() { return SingletonSlot<T, kLogWhenMissing>::claim(static_cast<T*>(this)); }
};

/// A scene singleton. `instance()` finds or creates it (after an error line); a second one
/// destroys itself (only the component) in its creation step. Derived classes that override
/// awake() call this one first and return at once when `destroyRequested()` is true.
template <typename T>
class SceneSingleton : public SingletonAccess<T, true> {
public:
    void awake() override {
        if (!this->claimInstance()) this->engine().destroy(this);
    }
};

/// As SceneSingleton, but creating a missing instance is silent, and a second instance
/// destroys its whole object with the warning "has instance destory <type>".
template <typename T>
class UniqueSceneSingleton : public SingletonAccess<T, false> {
public:
    void awake() override {
        if (!this->claimInstance()) {
            engine::log::warn("has instance destory {}", this->typeName());
            this->engine().destroy(&this->gameObject());
        }
    }
};

/// Marks its (root) object, when created, to survive scene loads.
class KeepAcrossScenes : public engine::Component {
public:
    void awake() override { engine().dontDestroyOnLoad(gameObject()); }
};

}  // namespace game
