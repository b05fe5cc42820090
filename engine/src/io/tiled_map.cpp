/*
 * Turns the JSON text of a Tiled map into a TiledMap and answers lookups on the result.
 * parseTiledMap parses the text and hands it to MapReader, which checks the map's own size first
 * and then walks the layers, because tiles and objects both depend on that size. Helpers throw
 * MapError on bad input, and parseTiledMap turns it into an error text, so such input yields no
 * half-read map. Objects come out in tile units with y up, while tiles keep the file's top-down
 * rows, which TiledLayer::filled flips. traceSolidOutlines builds on filled to turn a tile layer
 * into closed loops.
 */
#include "engine/io/tiled_map.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace engine {

using nlohmann::json;

namespace {

// Also bounds memory: a layer holds at most 4096 * 4096 = 16,777,216 tiles. The message in
// MapReader::read spells the number out, so change both together.
constexpr int kMaxTilesPerSide = 4096;
// Tiled keeps flip and rotation flags in the top bits of a tile id.
constexpr std::uint32_t kTileIdMask = 0x0FFFFFFFu;

// Thrown by the readers below and caught in parseTiledMap. An empty `where` means the map as a
// whole and is left out of the final text.
struct MapError {
    std::string where;
    std::string reason;
};

// A missing key gives the fallback, but a value of the wrong kind throws, and 3.0 counts as wrong
// because JSON parsing makes it a float. The fallback itself is not checked: MapReader::read
// passes 0 for the sizes and then rejects it.
int readInt(const json& object, const char* key, int fallback, const std::string& where) {
    auto found = object.find(key);
    if (found == object.end()) return fallback;
    if (!found->is_number_integer()) throw MapError{where, std::string("'") + key + "' must be an integer"};
    long long value = found->get<long long>();
    // This range fits a 32-bit int, so the cast below keeps the value.
    if (value < -1'000'000'000LL || value > 1'000'000'000LL) throw MapError{where, std::string("'") + key + "' is out of range"};
    return static_cast<int>(value);
}

// Takes whole numbers as well as fractions. Infinity and NaN are refused because they would spread
// through the position arithmetic in readObject.
double readNumber(const json& object, const char* key, double fallback, const std::string& where) {
    auto found = object.find(key);
    if (found == object.end()) return fallback;
    if (!found->is_number() || !std::isfinite(found->get<double>())) {
        throw MapError{where, std::string("'") + key + "' must be a number"};
    }
    return found->get<double>();
}

// Missing, null and "" all come back empty, so callers cannot tell them apart; readProperties, for
// one, takes an empty type as "string".
std::string readText(const json& object, const char* key, const std::string& where) {
    auto found = object.find(key);
    if (found == object.end() || found->is_null()) return {};
    if (!found->is_string()) throw MapError{where, std::string("'") + key + "' must be a text"};
    return found->get<std::string>();
}

// Unlike in readText, an explicit null is an error here and does not give the fallback.
bool readBool(const json& object, const char* key, bool fallback, const std::string& where) {
    auto found = object.find(key);
    if (found == object.end()) return fallback;
    if (!found->is_boolean()) throw MapError{where, std::string("'") + key + "' must be true or false"};
    return found->get<bool>();
}

// An absent list simply means no properties, while one bad entry throws and fails the map. Names
// may repeat in a list; findProperty then returns the first.
std::vector<TiledProperty> readProperties(const json& owner, const std::string& where) {
    std::vector<TiledProperty> properties;
    auto list = owner.find("properties");
    if (list == owner.end()) return properties;
    if (!list->is_array()) throw MapError{where, "'properties' must be a list"};
    for (const json& entry : *list) {
        if (!entry.is_object()) throw MapError{where, "a property must be an object"};
        TiledProperty property;
        property.name = readText(entry, "name", where);
        if (property.name.empty()) throw MapError{where, "a property has no name"};
        property.type = readText(entry, "type", where);
        if (property.type.empty()) property.type = "string";
        // Without a value this becomes JSON null, which matches none of the types below, so the
        // entry is refused.
        property.value = entry.contains("value") ? entry["value"] : json();
        const json& value = property.value;
        const std::string at = where + " property '" + property.name + "'";
        const std::string& type = property.type;
        // Guarantees that a stored value has the JSON kind its type promises. A 3 also passes as
        // "float", but 2.5 does not pass as "int". An "object" value is an object id, and nothing
        // here checks that such an object exists. A type not listed gives false and is refused.
        bool fits = (type == "string" || type == "file" || type == "color") ? value.is_string()
                    : type == "int"                                         ? value.is_number_integer()
                    : type == "float"                                       ? value.is_number()
                    : type == "bool"                                        ? value.is_boolean()
                    : type == "object"                                      ? value.is_number_integer()
                    : type == "class"                                       ? value.is_object()
                                                                            : false;
        if (!fits) throw MapError{at, "value does not match its type '" + type + "'"};
        properties.push_back(std::move(property));
    }
    return properties;
}

// Merges an object template under an object: the object's own members win, properties merge
// by name.
json mergeTemplate(const json& base, const json& instance) {
    // Starting from a copy means that members the object leaves out keep the template's values.
    json merged = base;
    for (auto it = instance.begin(); it != instance.end(); ++it) {
        // Properties are merged one by one further down; copying the member here would replace the
        // whole inherited list.
        if (it.key() == "properties" || it.key() == "template") continue;
        merged[it.key()] = it.value();
    }
    json properties = base.contains("properties") && base["properties"].is_array() ? base["properties"] : json::array();
    if (instance.contains("properties") && instance["properties"].is_array()) {
        // Template properties speed=2, hp=5 with own hp=9, key=1 give speed=2, hp=9, key=1: an
        // override takes the inherited slot and new names go to the end. Entries that are not
        // objects match nothing and are appended, and readProperties then refuses them.
        for (const json& own : instance["properties"]) {
            auto same = std::find_if(properties.begin(), properties.end(), [&own](const json& inherited) {
                return inherited.is_object() && own.is_object() && inherited.value("name", "") == own.value("name", "");
            });
            if (same != properties.end()) *same = own;
            else properties.push_back(own);
        }
    }
    if (!properties.empty()) merged["properties"] = std::move(properties);
    return merged;
}

// Builds up one TiledMap in m_map while it walks the document. A reader serves a single read,
// because read moves m_map out at the end.
class MapReader {
public:
    MapReader(std::string_view fileName, const TiledFileReader& readFile) : m_fileName(fileName), m_readFile(readFile) {}

    // The sizes must be set before readLayers runs: readTiles compares layers with the map size,
    // and readObject divides by the tile size and flips y with the map height. Refusing sizes of
    // zero or less therefore also rules out a division by zero there.
    TiledMap read(const json& document) {
        if (!document.is_object()) throw MapError{"", "expected a map object"};
        std::string orientation = readText(document, "orientation", "");
        // A map that gives no orientation is taken as orthogonal.
        if (!orientation.empty() && orientation != "orthogonal") throw MapError{"", "only orthogonal maps are supported"};
        if (readBool(document, "infinite", false, "")) throw MapError{"", "infinite maps are not supported"};
        m_map.width = readInt(document, "width", 0, "");
        m_map.height = readInt(document, "height", 0, "");
        m_map.tileWidth = readInt(document, "tilewidth", 0, "");
        m_map.tileHeight = readInt(document, "tileheight", 0, "");
        if (m_map.width <= 0 || m_map.height <= 0 || m_map.width > kMaxTilesPerSide || m_map.height > kMaxTilesPerSide) {
            throw MapError{"", "map size must be 1 to 4096 tiles per side"};
        }
        if (m_map.tileWidth <= 0 || m_map.tileHeight <= 0) throw MapError{"", "tile size must be positive"};
        m_map.properties = readProperties(document, "map");
        auto layers = document.find("layers");
        if (layers == document.end() || !layers->is_array()) throw MapError{"", "expected a list of layers"};
        readLayers(*layers, "");
        // Ids must be unique across all layers, not just within one, because TiledMap::object
        // searches by id alone and would hide the second object. Looking up a new id inserts it as
        // false, so the first sight passes.
        std::map<int, bool> seen;
        for (const TiledLayer& layer : m_map.layers) {
            for (const TiledObject& object : layer.objects) {
                if (seen[object.id]) {
                    throw MapError{"layer '" + layer.name + "' object " + std::to_string(object.id), "duplicate object id"};
                }
                seen[object.id] = true;
            }
        }
        return std::move(m_map);
    }

private:
    // Flattens groups depth first, so m_map.layers keeps the file's order. A group adds no layer
    // of its own, only a step in the path: "Walls" inside the group "Level" gets the path
    // "Level/Walls".
    void readLayers(const json& layers, const std::string& prefix) {
        for (const json& entry : layers) {
            if (!entry.is_object()) throw MapError{"layers", "a layer must be an object"};
            std::string name = readText(entry, "name", "layers");
            std::string where = "layer '" + name + "'";
            std::string type = readText(entry, "type", where);
            std::string path = prefix.empty() ? name : prefix + "/" + name;
            if (type == "group") {
                auto children = entry.find("layers");
                if (children == entry.end() || !children->is_array()) throw MapError{where, "a group needs its layers"};
                readLayers(*children, path);
                continue;
            }
            if (type == "imagelayer") continue;  // decoration drawn by the level's own sprites
            TiledLayer layer;
            layer.name = name;
            layer.path = path;
            layer.visible = readBool(entry, "visible", true, where);
            layer.properties = readProperties(entry, where);
            if (type == "tilelayer") {
                readTiles(entry, layer, where);
            } else if (type == "objectgroup") {
                layer.kind = TiledLayer::Kind::Objects;
                auto objects = entry.find("objects");
                if (objects != entry.end()) {
                    if (!objects->is_array()) throw MapError{where, "'objects' must be a list"};
                    for (const json& object : *objects) layer.objects.push_back(readObject(object, where));
                }
            } else {
                throw MapError{where, "unknown layer type '" + type + "'"};
            }
            m_map.layers.push_back(std::move(layer));
        }
    }

    // CSV layers arrive as a plain JSON list of numbers, so `data` needs no decoding. A layer that
    // gives no size takes the map's, and any other size is refused, which lets all tile layers
    // share one grid.
    void readTiles(const json& entry, TiledLayer& layer, const std::string& where) {
        if (entry.contains("encoding") && readText(entry, "encoding", where) != "csv") {
            throw MapError{where, "encoded tile data is not supported; save tile layers in the CSV format"};
        }
        if (entry.contains("compression") && !readText(entry, "compression", where).empty()) {
            throw MapError{where, "compressed tile data is not supported"};
        }
        layer.width = readInt(entry, "width", m_map.width, where);
        layer.height = readInt(entry, "height", m_map.height, where);
        if (layer.width != m_map.width || layer.height != m_map.height) {
            throw MapError{where, "tile layer size differs from the map size"};
        }
        auto data = entry.find("data");
        if (data == entry.end() || !data->is_array()) throw MapError{where, "expected 'data' as a list of tile ids"};
        std::size_t expected = static_cast<std::size_t>(layer.width) * static_cast<std::size_t>(layer.height);
        // TiledLayer::filled indexes `tiles` without checking its length, so the list must hold
        // exactly width * height ids, for example 200 for 20 by 10.
        if (data->size() != expected) {
            throw MapError{where, "has " + std::to_string(data->size()) + " tiles, expected " + std::to_string(expected)};
        }
        layer.tiles.reserve(expected);
        for (const json& id : *data) {
            if (!id.is_number_unsigned() && !id.is_number_integer()) throw MapError{where, "tile ids must be numbers"};
            long long value = id.get<long long>();
            // Checked as a 64-bit number, since ids with flags in the top bits do not fit a signed
            // 32-bit int. 0x80000005 passes and the mask leaves 5; 0 stays 0, which filled treats
            // as empty.
            if (value < 0 || value > 0xFFFFFFFFLL) throw MapError{where, "tile id out of range"};
            layer.tiles.push_back(static_cast<std::uint32_t>(value) & kTileIdMask);
        }
    }

    // Returns the entry unchanged when it names no template. When no file reader is set, an object
    // with a template fails instead of losing the members it would inherit.
    json withTemplate(const json& entry, const std::string& where) {
        std::string templatePath = readText(entry, "template", where);
        if (templatePath.empty()) return entry;
        std::string error;
        std::optional<std::string> text = m_readFile ? m_readFile(templatePath, error) : std::nullopt;
        if (!text) throw MapError{where, "template " + templatePath + ": " + (error.empty() ? "cannot be read" : error)};
        // The `false` turns parse exceptions off, so broken JSON comes back as a discarded value
        // and can be reported as a MapError.
        json document = json::parse(*text, nullptr, false);
        if (document.is_discarded() || !document.is_object() || !document.contains("object") ||
            !document["object"].is_object()) {
            throw MapError{where, "template " + templatePath + " is not a valid template"};
        }
        return mergeTemplate(document["object"], entry);
    }

    // The id is taken from the raw entry, so an id in the template cannot stand in for a missing
    // one, and template errors can already name the object. Everything after that reads the merged
    // entry.
    TiledObject readObject(const json& raw, const std::string& layerWhere) {
        if (!raw.is_object()) throw MapError{layerWhere, "an object must be an object"};
        TiledObject object;
        object.id = readInt(raw, "id", 0, layerWhere);
        std::string where = layerWhere + " object " + std::to_string(object.id);
        if (object.id <= 0) throw MapError{where, "objects need a positive id"};
        json entry = withTemplate(raw, where);
        object.name = readText(entry, "name", where);
        object.type = readText(entry, "type", where);
        if (object.type.empty()) object.type = readText(entry, "class", where);
        object.visible = readBool(entry, "visible", true, where);
        object.point = readBool(entry, "point", false, where);
        object.ellipse = readBool(entry, "ellipse", false, where);
        double x = readNumber(entry, "x", 0.0, where);
        double y = readNumber(entry, "y", 0.0, where);
        double width = readNumber(entry, "width", 0.0, where);
        double height = readNumber(entry, "height", 0.0, where);
        double rotation = readNumber(entry, "rotation", 0.0, where);
        if (width < 0.0 || height < 0.0) throw MapError{where, "negative size"};
        object.properties = readProperties(entry, where);

        const double tileWidth = m_map.tileWidth;
        const double tileHeight = m_map.tileHeight;
        const double mapHeight = static_cast<double>(m_map.height) * tileHeight;
        // Tiled turns objects clockwise about their top-left corner (y down). Find the centre,
        // then describe the object by its centre, size and counter-clockwise angle.
        double radians = rotation * static_cast<double>(kDegToRad);
        // On 16 pixel tiles, an object at (32, 48) sized 32 by 16 and turned by 90 degrees has its
        // centre at pixel (32 - 8, 48 + 16) = (24, 64).
        double centreX = x + std::cos(radians) * width * 0.5 - std::sin(radians) * height * 0.5;
        double centreY = y + std::sin(radians) * width * 0.5 + std::cos(radians) * height * 0.5;
        object.size = {static_cast<float>(width / tileWidth), static_cast<float>(height / tileHeight)};
        object.rotation = static_cast<float>(-rotation);
        // Flips y by measuring from the bottom of the map. With 10 rows of 16 pixels, the centre
        // (24, 64) becomes (1.5, (160 - 64) / 16) = (1.5, 6).
        Vec2 centre{static_cast<float>(centreX / tileWidth), static_cast<float>((mapHeight - centreY) / tileHeight)};
        // This is the lower-left corner the box has before it is turned about its centre: size (2,
        // 1) around (1.5, 6) gives (0.5, 5.5).
        object.position = centre - object.size * 0.5f;

        // Has to run after the box position is set, because it replaces that position when the key
        // is present. The points are stored already turned, so applying object.rotation to them
        // would turn them twice.
        auto readPoints = [&](const char* key, std::vector<Vec2>& out) {
            auto points = entry.find(key);
            if (points == entry.end()) return;
            if (!points->is_array() || points->size() < 2) throw MapError{where, std::string("'") + key + "' needs at least two points"};
            // Point lists are offsets from (x, y), which becomes the object's position.
            object.position = {static_cast<float>(x / tileWidth), static_cast<float>((mapHeight - y) / tileHeight)};
            for (const json& point : *points) {
                if (!point.is_object()) throw MapError{where, std::string("'") + key + "' points must be objects"};
                double px = readNumber(point, "x", 0.0, where);
                double py = readNumber(point, "y", 0.0, where);
                double rx = std::cos(radians) * px - std::sin(radians) * py;
                double ry = std::sin(radians) * px + std::cos(radians) * py;
                // These are offsets, so y only changes sign and the map height plays no part: (16,
                // 32) pixels, not turned, on 16 pixel tiles becomes (1, -2).
                out.push_back({static_cast<float>(rx / tileWidth), static_cast<float>(-ry / tileHeight)});
            }
        };
        readPoints("polygon", object.polygon);
        readPoints("polyline", object.polyline);
        // With zero size the centre formula already lands on (x, y). This keeps a point there even
        // when the entry or its template carries a width or height.
        if (object.point) {
            object.position = {static_cast<float>(x / tileWidth), static_cast<float>((mapHeight - y) / tileHeight)};
            object.size = {};
        }
        return object;
    }

    std::string m_fileName;
    // Held by reference, so the caller's reader must outlive this object.
    const TiledFileReader& m_readFile;
    TiledMap m_map;
};

// Returns the first match or null. The pointer leads into the list itself, so it must not be used
// after the list changes or goes away.
template <typename List>
const TiledProperty* findProperty(const List& properties, std::string_view name) {
    for (const TiledProperty& property : properties) {
        if (property.name == name) return &property;
    }
    return nullptr;
}

}  // namespace

const TiledProperty* TiledObject::property(std::string_view propertyName) const {
    return findProperty(properties, propertyName);
}

const TiledProperty* TiledLayer::property(std::string_view propertyName) const {
    return findProperty(properties, propertyName);
}

// Rows count from the bottom here but from the top in `tiles`: with width 4 and height 3, column 1
// of row 0 is index 2 * 4 + 1 = 9. Cells outside the grid count as empty, which lets
// traceSolidOutlines ask for neighbours past the border.
bool TiledLayer::filled(int column, int rowFromBottom) const {
    if (kind != Kind::Tiles || column < 0 || rowFromBottom < 0 || column >= width || rowFromBottom >= height) return false;
    std::size_t row = static_cast<std::size_t>(height - 1 - rowFromBottom);
    return tiles[row * static_cast<std::size_t>(width) + static_cast<std::size_t>(column)] != 0;
}

// The first match in file order wins, so a bare name used in two groups finds the earlier layer;
// the full path, such as "Level/Walls", tells them apart.
const TiledLayer* TiledMap::layer(std::string_view name) const {
    for (const TiledLayer& candidate : layers) {
        if (candidate.name == name || candidate.path == name) return &candidate;
    }
    return nullptr;
}

const TiledProperty* TiledMap::property(std::string_view propertyName) const {
    return findProperty(properties, propertyName);
}

// The pointers lead into `layers` and become invalid when the layers or their object lists change.
std::vector<const TiledObject*> TiledMap::objects() const {
    std::vector<const TiledObject*> all;
    for (const TiledLayer& candidate : layers) {
        for (const TiledObject& object : candidate.objects) all.push_back(&object);
    }
    return all;
}

// The search can stop at the first hit because MapReader::read refuses duplicate ids.
const TiledObject* TiledMap::object(int id) const {
    for (const TiledLayer& candidate : layers) {
        for (const TiledObject& object : candidate.objects) {
            if (object.id == id) return &object;
        }
    }
    return nullptr;
}

// `error` is written only on failure and reads file, place, reason, for example "a.json: layer
// 'Walls': has 99 tiles, expected 100".
std::optional<TiledMap> parseTiledMap(std::string_view text, std::string_view fileName, const TiledFileReader& readFile,
                                      std::string& error) {
    json document = json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded()) {
        error = std::string(fileName) + ": not valid JSON";
        return std::nullopt;
    }
    try {
        return MapReader(fileName, readFile).read(document);
    } catch (const MapError& failure) {
        error = std::string(fileName) + ": " + (failure.where.empty() ? "" : failure.where + ": ") + failure.reason;
        return std::nullopt;
    }
}

// Collects directed border edges, chains them into loops and drops corners on straight runs.
// Coordinates are tile units with y up. Two filled cells side by side give six edges, and after
// (1, 0) and (1, 1) are dropped the loop is (0, 0), (2, 0), (2, 1), (0, 1). An object layer has no
// filled cells and gives no loops.
std::vector<std::vector<Vec2>> traceSolidOutlines(const TiledLayer& layer) {
    struct Corner {
        int x;
        int y;
        bool operator==(const Corner&) const = default;
    };
    // Packs x into the high and y into the low 32 bits, so different corners get different keys.
    auto key = [](Corner corner) { return (static_cast<std::int64_t>(corner.x) << 32) ^ static_cast<std::uint32_t>(corner.y); };
    struct Edge {
        Corner from;
        Corner to;
        bool used = false;
    };
    std::vector<Edge> edges;
    // Cell edges that separate a filled cell from an empty one, directed so that the filled
    // cell lies on the left: outer boundaries then run counter-clockwise, holes clockwise.
    for (int row = 0; row < layer.height; ++row) {
        for (int column = 0; column < layer.width; ++column) {
            if (!layer.filled(column, row)) continue;
            if (!layer.filled(column, row - 1)) edges.push_back({{column, row}, {column + 1, row}});
            if (!layer.filled(column + 1, row)) edges.push_back({{column + 1, row}, {column + 1, row + 1}});
            if (!layer.filled(column, row + 1)) edges.push_back({{column + 1, row + 1}, {column, row + 1}});
            if (!layer.filled(column - 1, row)) edges.push_back({{column, row + 1}, {column, row}});
        }
    }
    // Most corners have one outgoing edge; a corner where two filled cells touch diagonally has
    // two. Storing indexes lets the walk mark edges as used in place.
    std::unordered_map<std::int64_t, std::vector<std::size_t>> outgoing;
    for (std::size_t i = 0; i < edges.size(); ++i) outgoing[key(edges[i].from)].push_back(i);

    std::vector<std::vector<Vec2>> loops;
    // Each edge belongs to one loop, so an edge that an earlier walk used cannot start another.
    // This is how separate regions and holes each get their own loop.
    for (std::size_t start = 0; start < edges.size(); ++start) {
        if (edges[start].used) continue;
        std::vector<Corner> corners;
        std::size_t current = start;
        while (!edges[current].used) {
            Edge& edge = edges[current];
            edge.used = true;
            corners.push_back(edge.from);
            const std::vector<std::size_t>& next = outgoing[key(edge.to)];
            if (next.empty()) break;  // cannot happen for cell outlines, which always close
            // Where two regions touch only at a corner, turn left: each region keeps its own
            // loop instead of one loop pinched through the shared corner.
            int dx = edge.to.x - edge.from.x;
            int dy = edge.to.y - edge.from.y;
            std::size_t chosen = next.front();
            for (std::size_t candidate : next) {
                // The start edge stays eligible although it is used: picking it again is what
                // closes the loop and ends the walk.
                if (edges[candidate].used && candidate != start) continue;
                int cx = edges[candidate].to.x - edges[candidate].from.x;
                int cy = edges[candidate].to.y - edges[candidate].from.y;
                // A positive cross product means a left turn. For cells (0, 0) and (1, 1), the
                // walk goes up into corner (1, 1); the edge going left gives 0 * 0 - 1 * -1 = 1
                // and is taken, the one going right gives -1.
                bool leftTurn = dx * cy - dy * cx > 0;
                // Kept even without a left turn, so straight runs and right turns go on when no
                // left turn is found.
                chosen = candidate;
                if (leftTurn) break;
            }
            current = chosen;
        }
        // Keep only the corners where the direction changes.
        std::vector<Vec2> loop;
        const std::size_t count = corners.size();
        for (std::size_t i = 0; i < count; ++i) {
            // The modulo wraps around, so the first corner is compared with the last and a start
            // in the middle of a straight side is dropped too.
            Corner previous = corners[(i + count - 1) % count];
            Corner here = corners[i];
            Corner following = corners[(i + 1) % count];
            int ax = here.x - previous.x;
            int ay = here.y - previous.y;
            int bx = following.x - here.x;
            int by = following.y - here.y;
            if (ax * by - ay * bx != 0) loop.push_back({static_cast<float>(here.x), static_cast<float>(here.y)});
        }
        if (loop.size() >= 3) loops.push_back(std::move(loop));
    }
    return loops;
}

}  // namespace engine
