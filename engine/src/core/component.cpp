/*
 * Lets a component reach its owner's transform and engine, and forwards routines and delayed calls
 * to the engine with itself as their owner. The routine and invoke methods have no effect without
 * an owner, while transform and engine dereference it and may only be called once it is set.
 */
#include "engine/core/component.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace engine {

// The enabled flag and the roles are the component state named for copying; the owner is not among
// them.
Component::Component(const Component& other) : Object(other), m_enabled(other.m_enabled), m_roles(other.m_roles) {}

Component::~Component() = default;

Transform& Component::transform() const {
    return m_owner->transform();
}

Engine& Component::engine() const {
    return m_owner->engine();
}

void Component::setEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    // Runs only for a real change, since an equal value has already returned.
    if (m_owner && m_owner->transform().watched()) Transform::touchWatched();
    // Stored before syncEnabled, which is handed this component and can then read the new value.
    m_enabled = enabled;
    if (m_owner) engine().syncEnabled(*this);
}

bool Component::isActiveAndEnabled() const {
    // The component's own flag is not enough: the owner must be active in its hierarchy and the
    // component must have awoken. The owner is tested before it is dereferenced.
    return m_enabled && m_owner && m_owner->activeInHierarchy() && m_awoken;
}

std::string_view Component::typeName() const {
    return m_type ? std::string_view(m_type->name) : std::string_view("Component");
}

RoutineHandle Component::startRoutine(Routine routine) {
    // A component with a pending destroy request is refused even while it is still active and
    // enabled.
    if (!m_owner || !isActiveAndEnabled() || destroyRequested()) {
        log::warn("{} on '{}': cannot start a routine while inactive", typeName(),
                  m_owner ? m_owner->name() : std::string("?"));
        return {};
    }
    return engine().routines().start(*this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle handle) {
    if (m_owner) engine().routines().stop(handle);
}

void Component::stopAllRoutines() {
    if (m_owner) engine().routines().stopAllOwnedBy(*this);
}

void Component::invoke(std::string_view operation, float delay) {
    if (m_owner) engine().addInvoke(*this, operation, delay, -1.0f);
}

void Component::invokeRepeating(std::string_view operation, float delay, float interval) {
    // Negative intervals are raised to 0 because invoke passes -1 for a call without repeats; -0.5
    // is sent on as 0.
    if (m_owner) engine().addInvoke(*this, operation, delay, interval < 0.0f ? 0.0f : interval);
}

void Component::cancelInvoke(std::string_view operation) {
    if (m_owner) engine().cancelInvokes(*this, operation, false);
}

void Component::cancelInvoke() {
    if (m_owner) engine().cancelInvokes(*this, {}, true);
}

bool Component::isInvoking(std::string_view operation) const {
    return m_owner && m_owner->engine().hasInvoke(*this, operation);
}

}  // namespace engine
