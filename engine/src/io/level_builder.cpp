/*
 * Turns a parsed Tiled map into live scene objects. LevelBuilder::build first makes an owner
 * object for each tile layer that is solid or drawn, giving it collision loops through
 * m_makeChains and sprites through addTileSprites. It then makes one object per map object, either
 * a bare marker or a copy of a prefab, and applies the custom properties only after that, when the
 * id table they refer to is complete. The helpers report bad input by throwing BuildError, which
 * build catches and turns into one line of text for the caller.
 */
#include "engine/io/level_builder.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/io/scene_file.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/texture_scroller.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <unordered_map>

namespace engine {

using nlohmann::json;

namespace {

struct BuildError {
    std::string where;
    std::string reason;
};

// Lets component fields look up map objects and layer names while they read their JSON. It owns
// neither table, so both must outlive it; since it points at the id table instead of copying it,
// objects that build adds later are found too.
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
    // The six colour digits move to the front and the alpha pair to the end: "#80FF3300" becomes
    // "#FF330080". Text of another length, such as "#FF3300" without alpha, passes through
    // unchanged.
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

// A text is looked up in the layer table and an integer is taken as the index itself. Anything
// else becomes -1, so the single range check refuses it together with numbers out of range.
int layerIndex(const TiledProperty& property, const LayerTable& layers, const std::string& where) {
    int index = property.value.is_string() ? layers.layerFromName(property.value.get<std::string>())
                : property.value.is_number_integer() ? property.value.get<int>()
                                                     : -1;
    if (index < 0 || index >= LayerTable::kCount) throw BuildError{where, "unknown layer " + property.value.dump()};
    return index;
}

// The names tag, layer, name and active set the object itself and return at once, so a component
// field with one of these names can be reached only in the dotted form.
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
    // The name is split at its first dot: "Mover.speed" reaches only the speed field of a Mover,
    // while plain "speed" is written to every component that has such a field. Both views point
    // into property.name, so they must not outlive it.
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
        // A refused value stops the build, though components earlier in the list may already have
        // taken it.
        if (!field->read(*component, value, context, reason)) throw BuildError{at, reason};
        applied = true;
    }
    // A property that no component took is an error, so a misspelt name in the map is reported
    // instead of ignored.
    if (!applied) throw BuildError{at, "no component of '" + object.name() + "' has this field"};
}

// Accepts numbers between low and high, both included. The layer must already be known to have the
// property, because the lookup result is used without a test. `range` is only the wording of the
// limits for the message and has to be kept in step with them.
float numberProperty(const TiledLayer& layer, const char* name, float low, float high, const char* range,
                     const std::string& where) {
    const TiledProperty* property = layer.property(name);
    const std::string at = where + " property '" + name + "'";
    // NAN stands for a value that is not a number. It fails both comparisons, so the negated test
    // refuses it too; written as value < low || value > high, the test would let it through.
    float value = property->value.is_number() ? property->value.get<float>() : NAN;
    if (!(value >= low && value <= high)) throw BuildError{at, std::string("expected a number from ") + range};
    return value;
}

// The trigger strips of a hazard layer: each run of filled cells in a row becomes one box,
// set in by `inset` at both ends so that a body resting beside the hazard stays clear of it,
// and standing a little above the cells' top so that a body resting on the hazard overlaps
// it by more than the solver's contact slop.
std::vector<std::vector<Vec2>> sensorStrips(const TiledLayer& layer, float inset) {
    constexpr float kLift = 0.05f;
    std::vector<std::vector<Vec2>> strips;
    for (int row = 0; row < layer.height; ++row) {
        // The loop body moves the column itself: by one over an empty cell, or to the end of the
        // run just handled.
        for (int column = 0; column < layer.width;) {
            if (!layer.filled(column, row)) {
                ++column;
                continue;
            }
            int end = column;
            while (end < layer.width && layer.filled(end, row)) ++end;
            // With columns 2 to 4 of row 1 filled and an inset of 0.1, `end` is 5 and the box runs
            // from 2.1 to 4.9 across and from 1 to 2.05 upwards. The inset must stay below 0.5, or
            // a run of one cell would have no width left; build caps it at 0.45.
            float left = static_cast<float>(column) + inset;
            float right = static_cast<float>(end) - inset;
            float bottom = static_cast<float>(row);
            float top = static_cast<float>(row + 1) + kLift;
            // Corners run counter-clockwise from the bottom left, with y pointing up, and the
            // first is not repeated at the end.
            strips.push_back({{left, bottom}, {right, bottom}, {right, top}, {left, top}});
            column = end;
        }
    }
    return strips;
}

// Polygon and polyline objects hand their outline to every root component with a "points"
// field (a polygon collider, an edge collider). Returns true when one took it.
bool applyPoints(GameObject& object, const std::vector<Vec2>& points, FieldContext& context, const std::string& where) {
    // The outline is packed as a JSON list of [x, y] pairs so that it can go through the same
    // Field::read as a value from a file.
    json list = json::array();
    for (Vec2 point : points) list.push_back({point.x, point.y});
    bool applied = false;
    for (const auto& component : object.components()) {
        const ComponentType* type = component->type();
        const Field* field = type ? type->findField("points") : nullptr;
        if (!field) continue;
        std::string reason;
        if (!field->read(*component, list, context, reason)) throw BuildError{where + " points", reason};
        applied = true;
    }
    return applied;
}

}  // namespace

// All layer properties are read before the first tile is made, so a wrong one throws without
// leaving some of the tiles behind.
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
    float scrollSpeed = 0.0f;
    // numberProperty needs the property to exist, hence the test. A layer without it keeps 0, and
    // its tiles then get no TextureScroller.
    if (layer.property("scrollSpeed")) scrollSpeed = numberProperty(layer, "scrollSpeed", -100.0f, 100.0f, "-100 to 100", where);
    // One unit-sized sprite per filled cell, centred in the cell.
    for (int row = 0; row < layer.height; ++row) {
        for (int column = 0; column < layer.width; ++column) {
            if (!layer.filled(column, row)) continue;
            GameObject& tile = owner.scene().createObject("Tile", &owner);
            // Column 3 of row 0 puts the tile at (3.5, 0.5).
            tile.transform().setPosition({static_cast<float>(column) + 0.5f, static_cast<float>(row) + 0.5f, 0.0f});
            auto& renderer = tile.addComponent<SpriteRenderer>();
            renderer.setSprite(sprite);
            renderer.size = {1.0f, 1.0f};
            renderer.sortingLayer = sortingLayer;
            renderer.sortingOrder = sortingOrder;
            // Every cell scrolls at the same speed, so a seamless image flows across the run.
            if (scrollSpeed != 0.0f) tile.addComponent<TextureScroller>().speed = {scrollSpeed, 0.0f};
        }
    }
}

// Stops at the first bad value and returns false with the file, place and reason in `error`.
// Nothing is rolled back: objects made before the failure stay in `scene`, so the caller must
// treat it as half built.
bool LevelBuilder::build(const TiledMap& map, std::string_view fileName, Scene& scene, std::string& error) {
    std::unordered_map<int, GameObject*> byId;
    MapContext context(byId, m_engine->layers());
    const LayerTable& layers = m_engine->layers();
    try {
        for (const TiledLayer& layer : map.layers) {
            if (layer.kind != TiledLayer::Kind::Tiles) continue;
            const TiledProperty* solid = layer.property("solid");
            const TiledProperty* sprite = layer.property("sprite");
            // Only the JSON value true counts; the text "true" or the number 1 leaves the layer
            // not solid.
            bool isSolid = solid && solid->value == true;
            bool drawn = sprite && sprite->value.is_string() && !sprite->value.get<std::string>().empty();
            std::string where = "layer '" + layer.name + "'";
            const TiledProperty* trigger = layer.property("trigger");
            const bool isTrigger = trigger && trigger->value == true;
            // Tested before the skip below, so an inset on a layer that would otherwise be passed
            // over is still reported.
            if (layer.property("sensorInset") && (!isSolid || isTrigger)) {
                throw BuildError{where + " property 'sensorInset'", "needs a solid layer that is not a trigger"};
            }
            if (!isSolid && !drawn) continue;
            GameObject& owner = scene.createObject(layer.name);
            if (const TiledProperty* tag = layer.property("tag")) applyProperty(owner, *tag, context, layers, where);
            if (const TiledProperty* objectLayer = layer.property("layer")) {
                applyProperty(owner, *objectLayer, context, layers, where);
            }
            if (isSolid) {
                std::vector<std::vector<Vec2>> loops = traceSolidOutlines(layer);
                // With no loops, or with m_makeChains unset, the layer keeps its object but gets
                // no chains, and that is not an error.
                if (!loops.empty() && m_makeChains) m_makeChains(owner, loops, isTrigger);
            }
            // The earlier check guarantees a solid layer that is not a trigger here, so the strips
            // are trigger shapes added beside the solid outline.
            if (layer.property("sensorInset")) {
                float inset = numberProperty(layer, "sensorInset", 0.0f, 0.45f, "0 to 0.45", where);
                std::vector<std::vector<Vec2>> strips = sensorStrips(layer, inset);
                if (!strips.empty() && m_makeChains) m_makeChains(owner, strips, true);
            }
            if (drawn) addTileSprites(owner, layer, sprite->value.get<std::string>(), where);
        }

        // Objects first, properties after: a property may refer to any object of the map.
        std::vector<std::pair<const TiledObject*, GameObject*>> built;
        for (const TiledObject* object : map.objects()) {
            std::string where = "object " + std::to_string(object->id);
            GameObject* made = nullptr;
            // An object without a type needs no prefab. If it has no name either, it is named
            // after its id, so id 12 gives "Marker12".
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
            // Points, polygons and polylines are placed by their own position, other shapes by
            // their centre. The map supplies only x and y, so z stays as the template set it.
            Vec2 at = object->point || !object->polygon.empty() || !object->polyline.empty() ? object->position
                                                                                             : object->centre();
            made->transform().setLocalPosition({at.x, at.y, made->transform().localPosition().z});
            const std::vector<Vec2>& outline = !object->polygon.empty() ? object->polygon : object->polyline;
            // The outline is already turned: a copy that took it is not turned again.
            bool tookOutline = !outline.empty() && applyPoints(*made, outline, context, where);
            if (object->rotation != 0.0f && !tookOutline) made->transform().setLocalRotation(object->rotation);
            // Hidden in the map means inactive, but an "active" property applied in the second
            // pass has the last word.
            if (!object->visible) made->setActive(false);
            // The context reads this same table, so it must be filled before the next loop
            // resolves references. If an id came twice, the later object would replace the earlier
            // one.
            byId[object->id] = made;
            built.emplace_back(object, made);
        }
        // Properties run in the order the map lists them, so the later of two that set the same
        // thing wins, and a "name" property replaces the name given above.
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
