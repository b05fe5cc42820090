#pragma once
// Behaviour attached to a game object. Override any of the lifecycle calls; the engine calls
// them in this order: awake (when the object is first active), onEnable, start (before the
// first update), then per frame update, routines, lateUpdate, and per physics step
// fixedUpdate, physics, contact calls; onDisable and onDestroy at the end.
// A component only pays for the per-frame calls it overrides.
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/routine.hpp"

#include <string>
#include <cstdint>
#include <string_view>

namespace engine {

class Collider2D;
class Collision2D;
class Engine;
class GameObject;
class Transform;

class Component : public Object {
public:
    Component() = default;
    /// A copy (template instantiation) belongs to no object until it is attached.
    Component(const Component& other);
    ~Component() override;

    GameObject& gameObject() const { return *m_owner; }
    Transform& transform() const;
    Engine& engine() const;

    bool enabled() const { return m_enabled; }
    /// Enabling or disabling calls onEnable/onDisable when the object is active; disabling
    /// stops the component's routines.
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    /// The registered (or C++) type name, for messages.
    std::string_view typeName() const;
    const ComponentType* type() const { return m_type; }

    template <typename T>
    T* getComponent() const;

    /// Starts a routine owned by this component; it runs now up to its first wait.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

    /// Calls the named operation of this component after `delay` seconds of scaled time.
    /// An unknown name logs a warning. Destroying the component cancels it.
    void invoke(std::string_view operation, float delay);
    /// As invoke, then again every `interval` seconds.
    void invokeRepeating(std::string_view operation, float delay, float interval);
    void cancelInvoke(std::string_view operation);
    void cancelInvoke();
    bool isInvoking(std::string_view operation) const;

    // Lifecycle. Leave unimplemented what the component does not need.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() { m_skipsUpdate = true; }
    virtual void lateUpdate() { m_skipsLateUpdate = true; }
    virtual void fixedUpdate() { m_skipsFixedUpdate = true; }
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Contacts, called after each physics step (physics layer).
    virtual void onTriggerEnter(Collider2D& /*other*/) {}
    virtual void onTriggerStay(Collider2D& /*other*/) { m_skipsTriggerStay = true; }
    virtual void onTriggerExit(Collider2D& /*other*/) {}
    virtual void onCollisionEnter(const Collision2D& /*collision*/) {}
    virtual void onCollisionStay(const Collision2D& /*collision*/) { m_skipsCollisionStay = true; }

    /// True once a stay call reached the base implementation: the contact dispatcher then
    /// skips this component for stays (they come every physics step).
    bool skipsTriggerStay() const { return m_skipsTriggerStay; }
    bool skipsCollisionStay() const { return m_skipsCollisionStay; }
    virtual void onCollisionExit(const Collision2D& /*collision*/) {}

    /// Roles a per-frame walk asks of components (the UI layout visits every widget every
    /// frame): set by the classes that play them, so the walk needs no dynamic_cast.
    enum Role : std::uint8_t {
        kRoleCanvas = 1,
        kRoleFadingGroup = 2,
        kRoleRectMask = 4,
        kRoleGraphic = 8,
        kRoleRectTransform = 16,
    };
    bool hasRole(Role role) const { return (m_roles & role) != 0; }

protected:
    void addRole(Role role) { m_roles = static_cast<std::uint8_t>(m_roles | role); }

private:
    friend class Engine;
    friend class GameObject;

    GameObject* m_owner = nullptr;
    const ComponentType* m_type = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_enableCalled = false;  // onEnable ran without a matching onDisable yet
    bool m_started = false;
    bool m_startParked = false;  // waiting for its start while inactive, off the per-frame list
    bool m_dead = false;          // being deleted: every engine list drops it
    bool m_skipsUpdate = false;   // set by the base implementations: nothing to call
    bool m_skipsLateUpdate = false;
    bool m_skipsFixedUpdate = false;
    bool m_skipsTriggerStay = false;
    bool m_skipsCollisionStay = false;
    std::uint8_t m_roles = 0;
    std::uint64_t m_attachSerial = 0;  // attach order: the per-stage lists keep it among equals
};

}  // namespace engine

#include "engine/core/game_object.hpp"

namespace engine {
template <typename T>
T* Component::getComponent() const {
    return m_owner->getComponent<T>();
}
}  // namespace engine
