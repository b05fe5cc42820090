#include "engine/io/level_builder.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/io/scene_file.hpp"
#include "engine/render/sprite_renderer.hpp"

#include <nlohmann/json.hpp>

#include <unordered_map>

namespace engine {

using nlohmann::json;

namespace {

struct BuildError {
    std::string where;
    std::string reason;
};

class MapContext final : public FieldContext {
public:
    MapContext(const std::unordered_map<int, GameObject*>& objects, const LayerTable& layers)
        : m_objects(&objects), m_layers(&layers) {}
    GameObject* resolveObject(const json& id) override {
        if (!id.is_number_integer()) return nullptr;
        auto found = m_objects->find(id.get<int>());
        return found == m_objects->end() ? nullptr : found->second;
    }
    int layerFromName(std::string_view name) const override { return m_layers->layerFromName(name); }

private:
    const std::unordered_map<int, GameObject*>* m_objects;
    const LayerTable* m_layers;
};

// Tiled writes colours as #AARRGGBB; fields read #RRGGBBAA.
json fieldValue(const TiledProperty& property) {
    if (property.type == "color" && property.value.is_string()) {
        std::string text = property.value.get<std::string>();
        if (text.size() == 9 && text[0] == '#') {
            // Appended piece by piece: GCC 12 misreads a chain of + here as an overlapping copy.
            std::string reordered = "#";
            reordered.append(text, 3, 6);
            reordered.append(text, 1, 2);
            return reordered;
        }
    }
    return property.value;
}

int layerIndex(const TiledProperty& property, const LayerTable& layers, const std::string& where) {
    int index = property.value.is_string() ? layers.layerFromName(property.value.get<std::string>())
                : property.value.is_number_integer() ? property.value.get<int>()
                                                     : -1;
    if (index < 0 || index >= LayerTable::kCount) throw BuildError{where, "unknown layer " + property.value.dump()};
    return index;
}

void applyProperty(GameObject& object, const TiledProperty& property, FieldContext& context, const LayerTable& layers,
                   const std::string& where) {
    const std::string at = where + " property '" + property.name + "'";
    if (property.name == "tag") {
        if (!property.value.is_string()) throw BuildError{at, "expected a text"};
        object.setTag(property.value.get<std::string>());
        return;
    }
    if (property.name == "layer") {
        object.setLayer(layerIndex(property, layers, at));
        return;
    }
    if (property.name == "name") {
        if (!property.value.is_string()) throw BuildError{at, "expected a text"};
        object.setName(property.value.get<std::string>());
        return;
    }
    if (property.name == "active") {
        if (!property.value.is_boolean()) throw BuildError{at, "expected true or false"};
        object.setActive(property.value.get<bool>());
        return;
    }
    std::string_view componentName;
    std::string_view fieldName = property.name;
    if (std::size_t dot = property.name.find('.'); dot != std::string::npos) {
        componentName = std::string_view(property.name).substr(0, dot);
        fieldName = std::string_view(property.name).substr(dot + 1);
    }
    json value = fieldValue(property);
    bool applied = false;
    for (const auto& component : object.components()) {
        const ComponentType* type = component->type();
        if (!type || (!componentName.empty() && type->name != componentName)) continue;
        const Field* field = type->findField(fieldName);
        if (!field) continue;
        std::string reason;
        if (!field->read(*component, value, context, reason)) throw BuildError{at, reason};
        applied = true;
    }
    if (!applied) throw BuildError{at, "no component of '" + object.name() + "' has this field"};
}

}  // namespace

void LevelBuilder::addTileSprites(GameObject& owner, const TiledLayer& layer, const std::string& sprite,
                                  const std::string& where) {
    std::string sortingLayer = "Default";
    int sortingOrder = 0;
    if (const TiledProperty* value = layer.property("sortingLayer")) {
        if (!value->value.is_string()) throw BuildError{where + " property 'sortingLayer'", "expected a text"};
        sortingLayer = value->value.get<std::string>();
    }
    if (const TiledProperty* value = layer.property("sortingOrder")) {
        if (!value->value.is_number_integer()) throw BuildError{where + " property 'sortingOrder'", "expected an integer"};
        sortingOrder = value->value.get<int>();
    }
    // One unit-sized sprite per filled cell, centred in the cell.
    for (int row = 0; row < layer.height; ++row) {
        for (int column = 0; column < layer.width; ++column) {
            if (!layer.filled(column, row)) continue;
            GameObject& tile = owner.scene().createObject("Tile", &owner);
            tile.transform().setPosition({static_cast<float>(column) + 0.5f, static_cast<float>(row) + 0.5f, 0.0f});
            auto& renderer = tile.addComponent<SpriteRenderer>();
            renderer.setSprite(sprite);
            renderer.size = {1.0f, 1.0f};
            renderer.sortingLayer = sortingLayer;
            renderer.sortingOrder = sortingOrder;
        }
    }
}

bool LevelBuilder::build(const TiledMap& map, std::string_view fileName, Scene& scene, std::string& error) {
    std::unordered_map<int, GameObject*> byId;
    MapContext context(byId, m_engine->layers());
    const LayerTable& layers = m_engine->layers();
    try {
        for (const TiledLayer& layer : map.layers) {
            if (layer.kind != TiledLayer::Kind::Tiles) continue;
            const TiledProperty* solid = layer.property("solid");
            const TiledProperty* sprite = layer.property("sprite");
            bool isSolid = solid && solid->value == true;
            bool drawn = sprite && sprite->value.is_string() && !sprite->value.get<std::string>().empty();
            if (!isSolid && !drawn) continue;
            std::string where = "layer '" + layer.name + "'";
            GameObject& owner = scene.createObject(layer.name);
            if (const TiledProperty* tag = layer.property("tag")) applyProperty(owner, *tag, context, layers, where);
            if (const TiledProperty* objectLayer = layer.property("layer")) {
                applyProperty(owner, *objectLayer, context, layers, where);
            }
            if (isSolid) {
                const TiledProperty* trigger = layer.property("trigger");
                std::vector<std::vector<Vec2>> loops = traceSolidOutlines(layer);
                if (!loops.empty() && m_makeChains) m_makeChains(owner, loops, trigger && trigger->value == true);
            }
            if (drawn) addTileSprites(owner, layer, sprite->value.get<std::string>(), where);
        }

        // Objects first, properties after: a property may refer to any object of the map.
        std::vector<std::pair<const TiledObject*, GameObject*>> built;
        for (const TiledObject* object : map.objects()) {
            std::string where = "object " + std::to_string(object->id);
            GameObject* made = nullptr;
            if (object->type.empty()) {
                made = &scene.createObject(object->name.empty() ? "Marker" + std::to_string(object->id) : object->name);
            } else {
                std::string templateError;
                const GameObject* original = m_templates->prefab(object->type, templateError);
                if (!original) throw BuildError{where, "type '" + object->type + "': " + templateError};
                made = m_engine->instantiateInto(*original, scene);
                if (!made) throw BuildError{where, "type '" + object->type + "' cannot be copied"};
                made->setName(object->name.empty() ? original->name() : object->name);
            }
            Vec2 at = object->point || !object->polygon.empty() || !object->polyline.empty() ? object->position
                                                                                             : object->centre();
            made->transform().setLocalPosition({at.x, at.y, made->transform().localPosition().z});
            if (object->rotation != 0.0f) made->transform().setLocalRotation(object->rotation);
            if (!object->visible) made->setActive(false);
            byId[object->id] = made;
            built.emplace_back(object, made);
        }
        for (const auto& [object, made] : built) {
            std::string where = "object " + std::to_string(object->id);
            for (const TiledProperty& property : object->properties) applyProperty(*made, property, context, layers, where);
        }
    } catch (const BuildError& failure) {
        error = std::string(fileName) + ": " + failure.where + ": " + failure.reason;
        return false;
    }
    return true;
}

}  // namespace engine
