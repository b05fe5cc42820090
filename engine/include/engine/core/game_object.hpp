#pragma once
// A named object in a scene: tag, layer, active flag, transform and components.
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class Engine;
class Scene;

inline constexpr std::string_view kUntagged = "Untagged";

/// The registry of the engine that owns the object (used by addComponent<T>).
ComponentRegistry& engineRegistry(const GameObject& object);

class GameObject final : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag) { m_tag = std::move(tag); }
    bool compareTag(std::string_view tag) const { return m_tag == tag; }
    int layer() const { return m_layer; }
    void setLayer(int layer) {
        m_layer = layer;
        ++s_layerStamp;
    }
    /// Grows whenever some object's layer is set (main thread only); the physics layer
    /// compares it to skip checking every collider's layer when none was set.
    static std::uint64_t layerStamp() { return s_layerStamp; }

    bool activeSelf() const { return m_activeSelf; }
    /// Own flag and every parent's.
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    /// Activation runs awake (first time), onEnable/onDisable through the subtree.
    void setActive(bool active);

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }
    GameObject* parent() const;
    Scene& scene() const { return *m_scene; }
    Engine& engine() const;

    /// Adds a component. On an active object it is awake and enabled before this returns;
    /// its start comes before its first update (next frame when added during a frame).
    template <typename T, typename... Args>
    T& addComponent(Args&&... args);
    /// Adds an already constructed component (scene loading, templates).
    Component& addComponent(std::unique_ptr<Component> component, const ComponentType& type);

    template <typename T>
    T* getComponent() const;
    template <typename T>
    std::vector<T*> getComponents() const;
    /// This object first, then its descendants depth-first.
    template <typename T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* getComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    /// The first live component playing `role` (see Component::Role): getComponent for
    /// per-frame walks, without a dynamic_cast.
    Component* componentWithRole(std::uint8_t role) const;
    /// False when no component ever attached here plays any of the `roles` (a bit mask of
    /// Component::Role), so a per-frame walk can skip the object's component list.
    bool mayHaveRole(std::uint8_t roles) const { return (m_roleMask & roles) != 0; }

    /// Calls the named operation on every component of this object that has it. Returns
    /// false (and warns) when none has it.
    bool sendMessage(std::string_view operation, const OperationArgument& argument = {});

private:
    friend class Engine;
    friend class Scene;
    friend class Transform;
    void parentChanged();
    template <typename T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    Scene* m_scene;
    std::string m_name;
    std::string m_tag{kUntagged};
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_tornDown = false;  // its components had their last calls; deleted at once
    std::uint8_t m_roleMask = 0;  // roles of every component attached so far (removal keeps bits)
    Transform m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
    inline static std::uint64_t s_layerStamp = 0;
};

}  // namespace engine

#include "engine/core/component.hpp"

namespace engine {

template <typename T, typename... Args>
T& GameObject::addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& result = *component;
    addComponent(std::move(component), engineRegistry(*this).template typeOf<T>());
    return result;
}

template <typename T>
T* GameObject::getComponent() const {
    for (const auto& component : m_components) {
        if (component->m_dead) continue;
        if (auto* match = dynamic_cast<T*>(component.get())) return match;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> result;
    for (const auto& component : m_components) {
        if (component->m_dead) continue;
        if (auto* match = dynamic_cast<T*>(component.get())) result.push_back(match);
    }
    return result;
}

template <typename T>
void GameObject::collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !m_activeInHierarchy) return;
    for (const auto& component : m_components) {
        if (component->m_dead) continue;
        if (auto* match = dynamic_cast<T*>(component.get())) {
            out.push_back(match);
            if (firstOnly) return;
        }
    }
    for (Transform* child : m_transform.children()) {
        child->gameObject().collectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <typename T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    std::vector<T*> found;
    collectInChildren(found, includeInactive, true);
    return found.empty() ? nullptr : found.front();
}

template <typename T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    collectInChildren(found, includeInactive, false);
    return found;
}

template <typename T>
T* GameObject::getComponentInParent() const {
    for (const GameObject* walk = this; walk; walk = walk->parent()) {
        if (T* match = walk->getComponent<T>()) return match;
    }
    return nullptr;
}

}  // namespace engine
