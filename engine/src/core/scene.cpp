/*
 * Owns a scene's game objects and offers creation, a list of roots and lookup by name; objects
 * marked for destruction can still be in m_objects, so both queries skip them.
 */
#include "engine/core/scene.hpp"

#include "engine/core/engine.hpp"

namespace engine {

Scene::Scene(Engine& engine, std::string name, int buildIndex, Kind kind)
    : m_engine(&engine), m_name(std::move(name)), m_buildIndex(buildIndex), m_kind(kind) {}

Scene::~Scene() = default;

GameObject& Scene::createObject(std::string name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    // Stays valid after the push, since only the unique_ptr moves and not the object.
    GameObject& result = *object;
    m_objects.push_back(std::move(object));
    if (parent) {
        if (&parent->scene() != this) {
            // Keep ownership with the parent's scene.
            m_engine->moveToScene(result, parent->scene());
        }
        result.transform().setParent(&parent->transform(), false);
    }
    return result;
}

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& object : m_objects) {
        if (!object->parent() && !object->destroyRequested()) roots.push_back(object.get());
    }
    return roots;
}

// With duplicate names the first match in m_objects order wins; null means no match.
GameObject* Scene::find(std::string_view name, bool includeInactive) const {
    for (const auto& object : m_objects) {
        if (object->destroyRequested()) continue;
        if (!includeInactive && !object->activeInHierarchy()) continue;
        if (object->name() == name) return object.get();
    }
    return nullptr;
}

}  // namespace engine
