#pragma once
// Scene and template (prefab) files in JSON:
//
//   { "objects": [
//       { "id": 1, "name": "Gate", "tag": "Door", "layer": "Default", "active": true,
//         "parent": null, "position": [0, 1], "rotation": 0, "scale": [1, 1],
//         "components": [ { "type": "Door", "enabled": true,
//                           "fields": { "speed": 2.5, "partner": 2 } } ] },
//       { "id": 2, "prefab": "Lever", "parent": 1, "name": "Lever A", "position": [3, 0] } ] }
//
// Ids are numbers or texts, unique in the file; references in fields name them. A template
// file holds one root object (and its children). Malformed files are refused as a whole with
// the file name, a JSON pointer and the reason; unknown component types and fields are
// warnings and skipped.
#include "engine/io/resources.hpp"

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace engine {

class Engine;
class GameObject;
class LevelBuilder;
class Scene;

class SceneFileLoader {
public:
    SceneFileLoader(Engine& engine, const Resources& resources) : m_engine(&engine), m_resources(&resources) {}

    /// Builds the objects of a scene file into `scene`. On failure `error` reads
    /// "<file>: <pointer>: <reason>" and the scene must be discarded.
    bool buildScene(std::string_view fileName, std::string_view text, Scene& scene, std::string& error);

    /// The template tree of prefabs/<name>.prefab.json, loaded once into the engine's
    /// template holder. Null with `error` set when it cannot be loaded.
    const GameObject* prefab(std::string_view name, std::string& error);

    /// Adds every scene of scenes/build.json (a list of names, in build-index order) to the
    /// engine. A name with a map levels/<name>.tmj is a level, built by `levels` (when given)
    /// from the template "Level" (the shared level objects, when it exists) plus the map;
    /// any other is built from scenes/<name>.scene.json when it loads. False with `error`
    /// when the list itself cannot be read.
    bool addBuildScenes(std::string& error, LevelBuilder* levels = nullptr);

private:
    bool buildObjects(std::string_view fileName, std::string_view text, Scene& scene, bool singleRoot,
                      GameObject** root, std::string& error);

    Engine* m_engine;
    const Resources* m_resources;
    std::map<std::string, GameObject*, std::less<>> m_prefabs;
    std::set<std::string, std::less<>> m_loadingPrefabs;  // guards against a prefab containing itself
};

}  // namespace engine
