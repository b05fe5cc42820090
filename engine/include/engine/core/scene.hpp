#pragma once
// A loaded scene: the game objects it owns, in creation order.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class GameObject;

class Scene {
public:
    enum class Kind {
        Regular,     // loaded by name or build index
        Persistent,  // holds objects that survive scene loads
        Templates,   // holds template (prefab) trees: no lifecycle calls ever run there
    };

    Scene(Engine& engine, std::string name, int buildIndex, Kind kind);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return m_name; }
    int buildIndex() const { return m_buildIndex; }
    Kind kind() const { return m_kind; }
    Engine& engine() const { return *m_engine; }
    /// True when lifecycle calls run for this scene's objects (false while it is being built
    /// and for template holders).
    bool isLive() const { return m_live; }

    /// Creates an object, optionally under a parent (which must be in this scene).
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    std::vector<GameObject*> rootObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return m_objects; }
    /// The first object with this name; inactive objects only when asked.
    GameObject* find(std::string_view name, bool includeInactive = false) const;

private:
    friend class Engine;
    friend class GameObject;

    Engine* m_engine;
    std::string m_name;
    int m_buildIndex;
    Kind m_kind;
    bool m_live = false;
    std::vector<std::unique_ptr<GameObject>> m_objects;
};

}  // namespace engine
