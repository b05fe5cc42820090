/*
 * Ties a game object to its scene, transform and components. The engine is reached through the
 * scene, and setActive and addComponent update the object's own state before they call it.
 * Messages sent by name go through each component's type to callOperation.
 */
#include "engine/core/game_object.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace engine {

ComponentRegistry& engineRegistry(const GameObject& object) {
    return object.engine().registry();
}

GameObject::GameObject(Scene& scene, std::string name)
    : m_scene(&scene), m_name(std::move(name)), m_transform(*this) {}

GameObject::~GameObject() = default;

Engine& GameObject::engine() const {
    return m_scene->engine();
}

GameObject* GameObject::parent() const {
    Transform* parentTransform = m_transform.parent();
    return parentTransform ? &parentTransform->gameObject() : nullptr;
}

Component* GameObject::componentWithRole(std::uint8_t role) const {
    if (!mayHaveRole(role)) return nullptr;
    for (const auto& component : m_components) {
        // Dead components can still sit in the list, so they are skipped here; the first live
        // match in insertion order wins.
        if (!component->m_dead && component->hasRole(static_cast<Component::Role>(role))) return component.get();
    }
    return nullptr;
}

void GameObject::setActive(bool active) {
    if (m_activeSelf == active) return;
    if (m_transform.watched()) Transform::touchWatched();
    m_activeSelf = active;
    engine().refreshActivation(*this);
}

void GameObject::parentChanged() {
    GameObject* newParent = parent();
    // The object joins its new parent's scene before activation is refreshed. Becoming a root
    // leaves the scene unchanged.
    if (newParent && &newParent->scene() != m_scene) engine().moveToScene(*this, newParent->scene());
    engine().refreshActivation(*this);
}

Component& GameObject::addComponent(std::unique_ptr<Component> component, const ComponentType& type) {
    Component& result = *component;
    // Owner and type must be set before attachComponent receives the component. The reference
    // stays valid after the move below, since only the owning pointer changes hands.
    result.m_owner = this;
    result.m_type = &type;
    m_roleMask = static_cast<std::uint8_t>(m_roleMask | result.m_roles);
    if (m_transform.watched()) Transform::touchWatched();
    m_components.push_back(std::move(component));
    engine().attachComponent(result);
    return result;
}

bool GameObject::sendMessage(std::string_view operation, const OperationArgument& argument) {
    bool received = false;
    // By index: a receiver may add components to this object.
    for (std::size_t i = 0; i < m_components.size(); ++i) {
        // This refers to the component, not to its slot in the vector, so it survives a
        // reallocation during the call. The size is read again each turn, so components appended
        // by a receiver are reached in the same pass.
        Component& component = *m_components[i];
        if (component.m_dead || !component.m_type) continue;
        if (const Operation* op = component.m_type->findOperation(operation)) {
            // Finding the operation is enough to count as received, even if callOperation then
            // rejects the argument.
            received = true;
            callOperation(component, *op, argument);
        }
    }
    if (!received) log::warn("SendMessage {} has no receiver on '{}'", operation, m_name);
    return received;
}

}  // namespace engine
