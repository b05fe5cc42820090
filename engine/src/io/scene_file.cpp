/*
 * Builds scenes and prefab templates from JSON files and registers the game's scenes with the
 * engine. buildObjects does the work for both kinds of file in passes: create objects and
 * components, link parents, then read component fields, so entries may refer to others further
 * down the file. It calls prefab for entries that copy a template, and prefab calls it back to
 * build that template, so templates can nest. addBuildScenes gives the engine one build function
 * per listed name, which uses either a Tiled map and LevelBuilder or a scene file and buildScene.
 */
#include "engine/io/scene_file.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/log.hpp"
#include "engine/io/level_builder.hpp"
#include "engine/io/tiled_map.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <unordered_map>

namespace engine {

using nlohmann::json;

namespace {

// Thrown inside one file read; carries the JSON pointer of the offending value.
struct FileError {
    std::string pointer;
    std::string reason;
};

// The prefix keeps the two kinds of id apart: the number 7 gives "n:7" and the text "7" gives
// "s:7". An empty result means the value cannot be an id; even an empty text gives "s:".
std::string idKey(const json& id) {
    if (id.is_string()) return "s:" + id.get<std::string>();
    if (id.is_number_integer()) return "n:" + std::to_string(id.get<long long>());
    return {};
}

// Resolves references within one file. It points at the id table that buildObjects fills, so
// objects registered after its construction are found as well.
class FileContext final : public FieldContext {
public:
    FileContext(std::unordered_map<std::string, GameObject*>& ids, const LayerTable& layers)
        : m_ids(&ids), m_layers(&layers) {}
    GameObject* resolveObject(const json& id) override {
        // A value that cannot be an id yields the empty key, which buildObjects never stores, so
        // the lookup fails and gives null.
        auto found = m_ids->find(idKey(id));
        return found == m_ids->end() ? nullptr : found->second;
    }
    int layerFromName(std::string_view name) const override { return m_layers->layerFromName(name); }

private:
    std::unordered_map<std::string, GameObject*>* m_ids;
    const LayerTable* m_layers;
};

// Only a missing key gives the fallback. A key that is present, even with a null value, goes to
// the codec, and a refusal is thrown with the key added to the pointer, as in
// "/objects/2/position".
template <typename Value>
Value readValue(const json& object, const char* key, Value fallback, const std::string& pointer, FieldContext& context) {
    auto found = object.find(key);
    if (found == object.end()) return fallback;
    std::string reason;
    Value value = fallback;
    if (!FieldCodec<Value>::read(*found, value, context, reason)) throw FileError{pointer + "/" + key, reason};
    return value;
}

}  // namespace

// A scene may hold any number of root objects, so the single-root check is off and no root is
// handed back.
bool SceneFileLoader::buildScene(std::string_view fileName, std::string_view text, Scene& scene, std::string& error) {
    return buildObjects(fileName, text, scene, false, nullptr, error);
}

// On failure the objects created so far stay in `scene`; prefab relies on a scratch scene to get
// rid of them. `root` is written only when `singleRoot` is set and the build succeeds, and it may
// be null.
bool SceneFileLoader::buildObjects(std::string_view fileName, std::string_view text, Scene& scene, bool singleRoot,
                                   GameObject** root, std::string& error) {
    // The last argument turns exceptions off, so broken text comes back as a discarded value.
    json document = json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded()) {
        // Parse again with exceptions only to learn where it broke.
        try {
            json reparsed = json::parse(text.begin(), text.end());
            (void)reparsed;
        } catch (const json::parse_error& failure) {
            error = std::string(fileName) + ": byte " + std::to_string(failure.byte) + ": not valid JSON";
            return false;
        } catch (const json::exception& failure) {
            // A number too large for a double is refused as out of range, not as a parse error.
            error = std::string(fileName) + ": not valid JSON (" + failure.what() + ")";
            return false;
        }
        error = std::string(fileName) + ": not valid JSON";
        return false;
    }

    // The ids belong to this one call. A nested template is built by its own call with its own
    // table, so ids inside it cannot be referred to from here.
    std::unordered_map<std::string, GameObject*> ids;
    FileContext context(ids, m_engine->layers());
    std::vector<GameObject*> created;
    // Work put off until every object exists. The JSON pointers refer into `document`, which must
    // stay alive and unchanged until the last pass is done.
    struct PendingFields {
        Component* component;
        const json* fields;
        std::string pointer;
    };
    std::vector<PendingFields> pendingFields;
    struct PendingParent {
        GameObject* object;
        const json* parent;
        std::string pointer;
    };
    std::vector<PendingParent> pendingParents;

    try {
        if (!document.is_object()) throw FileError{"", "expected an object with \"objects\""};
        auto objects = document.find("objects");
        if (objects == document.end() || !objects->is_array()) throw FileError{"/objects", "expected a list of objects"};

        for (std::size_t i = 0; i < objects->size(); ++i) {
            const json& entry = (*objects)[i];
            std::string pointer = "/objects/" + std::to_string(i);
            if (!entry.is_object()) throw FileError{pointer, "expected an object"};

            std::string name = readValue<std::string>(entry, "name", "GameObject", pointer, context);
            GameObject* object = nullptr;
            if (auto prefabName = entry.find("prefab"); prefabName != entry.end()) {
                if (!prefabName->is_string()) throw FileError{pointer + "/prefab", "expected a prefab name"};
                std::string prefabError;
                const GameObject* original = prefab(prefabName->get<std::string>(), prefabError);
                if (!original) throw FileError{pointer + "/prefab", prefabError};
                object = m_engine->instantiateInto(*original, scene);
                if (!object) throw FileError{pointer + "/prefab", "cannot copy the template"};
                // `name` already holds the default "GameObject" when the entry has none, so the
                // key itself is tested; an unnamed copy then takes its template's name.
                object->setName(entry.contains("name") ? name : original->name());
            } else {
                object = &scene.createObject(name);
            }
            created.push_back(object);

            if (auto id = entry.find("id"); id != entry.end()) {
                std::string key = idKey(*id);
                if (key.empty()) throw FileError{pointer + "/id", "expected a number or text id"};
                // emplace does not replace an existing entry, so a second object with the same id
                // is caught here instead of taking over references meant for the first.
                if (!ids.emplace(key, object).second) throw FileError{pointer + "/id", "duplicate id " + id->dump()};
            }
            // The fallbacks from here on are the object's current values, so a prefab copy keeps
            // whatever the entry does not mention. An entry with only "position" moves the copy
            // and leaves its rotation and scale as the template had them.
            object->setTag(readValue<std::string>(entry, "tag", object->tag(), pointer, context));
            if (auto layer = entry.find("layer"); layer != entry.end()) {
                // As in the level builder, text is looked up and an integer is the index itself;
                // other types become -1 and fail the range check.
                int index = layer->is_string() ? m_engine->layers().layerFromName(layer->get<std::string>())
                            : layer->is_number_integer() ? layer->get<int>()
                                                         : -1;
                if (index < 0 || index >= LayerTable::kCount) throw FileError{pointer + "/layer", "unknown layer " + layer->dump()};
                object->setLayer(index);
            }
            Transform& transform = object->transform();
            transform.setLocalPosition(readValue<Vec3>(entry, "position", transform.localPosition(), pointer, context));
            transform.setLocalRotation(readValue<float>(entry, "rotation", transform.localRotation(), pointer, context));
            transform.setLocalScale(readValue<Vec3>(entry, "scale", transform.localScale(), pointer, context));
            object->setActive(readValue<bool>(entry, "active", object->activeSelf(), pointer, context));
            // The parent may be listed later in the file, so the link is only noted here. An
            // explicit null counts as having no parent.
            if (auto parent = entry.find("parent"); parent != entry.end() && !parent->is_null()) {
                pendingParents.push_back({object, &*parent, pointer + "/parent"});
            }

            auto components = entry.find("components");
            if (components == entry.end()) continue;
            if (!components->is_array()) throw FileError{pointer + "/components", "expected a list"};
            for (std::size_t c = 0; c < components->size(); ++c) {
                const json& entryComponent = (*components)[c];
                std::string componentPointer = pointer + "/components/" + std::to_string(c);
                if (!entryComponent.is_object() || !entryComponent.contains("type") || !entryComponent["type"].is_string()) {
                    throw FileError{componentPointer, "expected {\"type\": name, ...}"};
                }
                const std::string& typeName = entryComponent["type"].get_ref<const std::string&>();
                const ComponentType* type = m_engine->registry().find(typeName);
                // An unknown type costs only that component: a warning is logged and its fields
                // are dropped with it. A malformed entry, by contrast, fails the whole file.
                if (!type || !type->create) {
                    log::warn("{}: {}/type: unknown component type '{}'; skipped", fileName, componentPointer, typeName);
                    continue;
                }
                // For a prefab entry this adds to the components the copy already has; it does not
                // change them.
                Component& component = object->addComponent(type->create(), *type);
                component.setEnabled(readValue<bool>(entryComponent, "enabled", true, componentPointer, context));
                if (auto fields = entryComponent.find("fields"); fields != entryComponent.end()) {
                    if (!fields->is_object()) throw FileError{componentPointer + "/fields", "expected an object"};
                    pendingFields.push_back({&component, &*fields, componentPointer + "/fields"});
                }
            }
        }

        for (const PendingParent& link : pendingParents) {
            GameObject* parent = context.resolveObject(*link.parent);
            if (!parent) throw FileError{link.pointer, "no object with id " + link.parent->dump()};
            // A refusal is reported as a cycle: if A names B as its parent and B names A, the
            // first link holds and the second one fails the file.
            if (!link.object->transform().setParent(&parent->transform(), false)) {
                throw FileError{link.pointer, "an object cannot be its own ancestor"};
            }
        }

        // Fields last: references may point at any object of the file.
        for (const PendingFields& pending : pendingFields) {
            const ComponentType& type = *pending.component->type();
            for (const auto& [fieldName, value] : pending.fields->items()) {
                const Field* field = type.findField(fieldName);
                // Unlike a map property that no component takes, an unknown field is only logged.
                // A known field with a bad value still fails the file.
                if (!field) {
                    log::warn("{}: {}/{}: {} has no field '{}'; skipped", fileName, pending.pointer, fieldName,
                              type.name, fieldName);
                    continue;
                }
                std::string reason;
                if (!field->read(*pending.component, value, context, reason)) {
                    throw FileError{pending.pointer + "/" + fieldName, reason};
                }
            }
        }

        // This has to follow the parent pass, since before it even nested entries look like roots.
        // An empty object list fails as well, with zero roots.
        if (singleRoot) {
            std::vector<GameObject*> roots;
            for (GameObject* object : created) {
                if (!object->parent()) roots.push_back(object);
            }
            if (roots.size() != 1) throw FileError{"/objects", "a template holds exactly one root object"};
            if (root) *root = roots.front();
        }
    } catch (const FileError& failure) {
        // An empty pointer means the document as a whole and is shown as "/".
        error = std::string(fileName) + ": " + (failure.pointer.empty() ? "/" : failure.pointer) + ": " + failure.reason;
        return false;
    }
    return true;
}

// Returns the shared template for a name, loading it on first use. Callers get the original, not a
// copy, and use instantiateInto to place it in a scene. Failures are not cached, so a later call
// reads the file again.
const GameObject* SceneFileLoader::prefab(std::string_view name, std::string& error) {
    if (auto cached = m_prefabs.find(name); cached != m_prefabs.end()) return cached->second;
    // Holds the names whose files are being built right now. If A contains B and B contains A, the
    // inner request for A is not cached yet but is found here, which ends the recursion with an
    // error.
    if (m_loadingPrefabs.contains(name)) {
        error = "template '" + std::string(name) + "' contains itself";
        return nullptr;
    }
    std::string fileName = "prefabs/" + std::string(name) + ".prefab.json";
    std::optional<std::string> text = m_resources->readText(fileName, error);
    if (!text) return nullptr;

    // Build into a scratch scene first, so a broken file leaves nothing behind.
    Scene scratch(*m_engine, "scratch", -1, Scene::Kind::Templates);
    m_loadingPrefabs.emplace(name);
    GameObject* root = nullptr;
    bool built = buildObjects(fileName, *text, scratch, true, &root, error);
    // The name is taken out on success and on failure alike, before the result is looked at; left
    // in, it would make a later request for a broken template report that it contains itself.
    m_loadingPrefabs.erase(m_loadingPrefabs.find(name));
    if (!built) return nullptr;
    // The root has to leave `scratch` before that scene is destroyed at the end of this function,
    // because the cache keeps only a plain pointer to it.
    m_engine->moveToScene(*root, m_engine->templates());
    m_prefabs.emplace(std::string(name), root);
    return root;
}

// Reads scenes/build.json and registers the names in list order. It stops at the first bad entry,
// and names before that entry stay registered. `levels` may be null, in which case every name uses
// its scene file.
bool SceneFileLoader::addBuildScenes(std::string& error, LevelBuilder* levels) {
    std::optional<std::string> text = m_resources->readText("scenes/build.json", error);
    if (!text) return false;
    json list = json::parse(*text, nullptr, false);
    if (list.is_discarded() || !list.is_array()) {
        error = "scenes/build.json: /: expected a list of scene names";
        return false;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_string()) {
            error = "scenes/build.json: /" + std::to_string(i) + ": expected a scene name";
            return false;
        }
        std::string name = list[i].get<std::string>();
        // This also refuses a name the engine already knew before this list was read.
        if (m_engine->hasScene(name)) {
            error = "scenes/build.json: /" + std::to_string(i) + ": scene '" + name + "' listed twice";
            return false;
        }
        std::error_code missing;
        std::string mapName = "levels/" + name + ".tmj";
        // A map takes precedence: if both levels/Cave.tmj and scenes/Cave.scene.json exist, the
        // map is used. A file system error while checking counts as no map.
        if (levels && std::filesystem::is_regular_file(m_resources->pathOf(mapName), missing)) {
            // The function keeps `this` and `levels` as plain pointers, so both must live as long
            // as the engine may build the scene. `mapName` is copied because it ends with this
            // loop step.
            m_engine->addScene(name, [this, levels, mapName](Scene& scene, std::string& buildError) {
                std::optional<std::string> mapText = m_resources->readText(mapName, buildError);
                if (!mapText) return false;
                // Templates (.tx) are named relative to the map's folder.
                auto readTemplate = [this](const std::string& relative, std::string& templateError) {
                    return m_resources->readText("levels/" + relative, templateError);
                };
                std::optional<TiledMap> map = parseTiledMap(*mapText, mapName, readTemplate, buildError);
                if (!map) return false;
                std::string sharedError;
                // The Level prefab is optional: without the file the map is built alone, but a
                // file that cannot be loaded fails the scene. Its copy is placed before the map's
                // own objects.
                if (std::filesystem::is_regular_file(m_resources->pathOf("prefabs/Level.prefab.json"))) {
                    const GameObject* shared = prefab("Level", sharedError);
                    if (!shared) {
                        buildError = sharedError;
                        return false;
                    }
                    GameObject* copy = m_engine->instantiateInto(*shared, scene);
                    if (copy) copy->setName(shared->name());
                }
                return levels->build(*map, mapName, scene, buildError);
            });
            continue;
        }
        m_engine->addScene(name, [this, name](Scene& scene, std::string& buildError) {
            std::string fileName = "scenes/" + name + ".scene.json";
            std::optional<std::string> sceneText = m_resources->readText(fileName, buildError);
            // If the read failed, the build is skipped and buildError keeps the message from
            // readText.
            return sceneText && buildScene(fileName, *sceneText, scene, buildError);
        });
    }
    return true;
}

}  // namespace engine
