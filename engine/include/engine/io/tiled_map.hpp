#pragma once
// Levels drawn in the Tiled map editor, in its JSON form (.tmj), read into plain data:
// tile layers, object layers (points, rectangles, ellipses, polygons) with their custom
// properties, and object templates (.tx) merged into the objects that use them.
//
// Units: one tile is one world unit. Tiled measures in pixels with y pointing down; the
// reader converts every position to world units with y up, the map's bottom-left corner at
// the origin.
#include "engine/core/math.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A custom property. `value` keeps the JSON value; `type` is Tiled's type name
/// ("string", "int", "float", "bool", "color", "file", "object", "class").
struct TiledProperty {
    std::string name;
    std::string type;
    nlohmann::json value;
};

struct TiledObject {
    int id = 0;
    std::string name;
    std::string type;  // the class (Tiled's "type" or "class")
    Vec2 position;     // world units: the object's anchor (bottom-left of a rectangle, y up)
    Vec2 size;         // world units
    float rotation = 0.0f;  // degrees, counter-clockwise (Tiled's clockwise, negated)
    bool visible = true;
    bool point = false;
    bool ellipse = false;
    std::vector<Vec2> polygon;   // world offsets from `position`, closed
    std::vector<Vec2> polyline;  // world offsets from `position`, open
    std::vector<TiledProperty> properties;

    const TiledProperty* property(std::string_view propertyName) const;
    /// Centre of the rectangle (or the point itself).
    Vec2 centre() const { return {position.x + size.x * 0.5f, position.y + size.y * 0.5f}; }
};

struct TiledLayer {
    enum class Kind { Tiles, Objects };
    Kind kind = Kind::Tiles;
    std::string name;
    std::string path;  // group names and the layer name, joined by '/'
    bool visible = true;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> tiles;  // row-major from the top row, global tile ids (0 = empty)
    std::vector<TiledObject> objects;
    std::vector<TiledProperty> properties;

    const TiledProperty* property(std::string_view propertyName) const;
    /// True when the cell (column, row counted from the bottom) holds a tile.
    bool filled(int column, int rowFromBottom) const;
};

struct TiledMap {
    int width = 0;   // in tiles
    int height = 0;
    int tileWidth = 0;   // pixels
    int tileHeight = 0;
    std::vector<TiledLayer> layers;
    std::vector<TiledProperty> properties;

    const TiledLayer* layer(std::string_view name) const;
    const TiledProperty* property(std::string_view propertyName) const;
    /// Every object of every object layer, in file order.
    std::vector<const TiledObject*> objects() const;
    const TiledObject* object(int id) const;
};

/// Reads template files (.tx) named relative to the map; nullopt when missing.
using TiledFileReader = std::function<std::optional<std::string>(const std::string& relativePath, std::string& error)>;

/// Parses a map. Returns nullopt with `error` = "<file>: <where>: <reason>" (where names the
/// layer and object id) for anything malformed: not JSON, not orthogonal, infinite maps,
/// compressed or encoded tile data, sizes that do not match, bad properties or templates.
std::optional<TiledMap> parseTiledMap(std::string_view text, std::string_view fileName, const TiledFileReader& readFile,
                                      std::string& error);

/// The outlines of the filled cells of a tile layer, merged into closed loops in world units:
/// one loop per boundary (outer boundaries counter-clockwise, holes clockwise), collinear cell
/// edges joined, so a solid region becomes a few long chains instead of one box per tile.
/// Each loop keeps the filled cells on its left.
std::vector<std::vector<Vec2>> traceSolidOutlines(const TiledLayer& layer);

}  // namespace engine
