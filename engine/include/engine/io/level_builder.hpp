#pragma once
// Builds a level scene from a Tiled map:
//   - each tile layer whose "solid" property is true becomes one object (named after the
//     layer, with the layer's "tag" and "layer" properties) carrying the merged outlines of its
//     tiles as chain colliders, made by the physics layer through `makeChains`; a tile layer
//     with a "sprite" property draws that sprite in every filled cell ("sortingLayer" and
//     "sortingOrder" properties place it, "scrollSpeed" scrolls every cell's image sideways
//     by that many texture units per second, so a seamless image flows);
//   - a solid tile layer with a "sensorInset" property (0 to 0.45 units) is a hazard that is
//     solid to stand on and also a trigger: besides its outline it gets one trigger strip per
//     run of cells in a row, set in by the inset at both ends and standing slightly above the
//     cells, so a body standing on it touches the trigger and one standing beside it does not;
//   - each object of an object layer with a type becomes a copy of the template (prefab)
//     named by that type, placed at the object's centre (points: at the point) and turned by
//     its rotation; objects without a type become plain named marker objects; a polygon or
//     polyline object gives its points (offsets from its position, already turned) to every
//     root component of the copy with a "points" field, e.g. a PolygonCollider2D;
//   - custom properties set component fields: "Component.field" for one component type of
//     the copy's root, "field" for every root component that has it; "tag", "layer", "name"
//     and "active" set the object itself. Object properties refer to other map objects by id.
// Unknown types and properties are errors naming the file and the object id: level data is
// ours, and a typo should never pass silently.
#include "engine/core/math.hpp"
#include "engine/io/tiled_map.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class GameObject;
class Scene;
class SceneFileLoader;

class LevelBuilder {
public:
    /// Adds chain colliders for the given closed loops (world units) to an object.
    using ChainMaker = std::function<void(GameObject& owner, const std::vector<std::vector<Vec2>>& loops, bool trigger)>;

    LevelBuilder(Engine& engine, SceneFileLoader& templates, ChainMaker makeChains)
        : m_engine(&engine), m_templates(&templates), m_makeChains(std::move(makeChains)) {}

    /// Builds the map's objects into `scene`. On failure `error` reads "<file>: <where>: <reason>".
    bool build(const TiledMap& map, std::string_view fileName, Scene& scene, std::string& error);

private:
    void addTileSprites(GameObject& owner, const TiledLayer& layer, const std::string& sprite, const std::string& where);

    Engine* m_engine;
    SceneFileLoader* m_templates;
    ChainMaker m_makeChains;
};

}  // namespace engine
