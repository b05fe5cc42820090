/*
 * Checks the parser that turns Tiled map JSON into layers and objects in world units, and the
 * tracer that turns filled tiles into outlines. File access goes through a reader function passed
 * to the parser, so the tests serve templates from memory and need no disk. Tiled counts pixels
 * downwards from the top, while the results count tiles upwards from the bottom, so most expected
 * positions come from flipping y against the map height. Outline tests draw layers as text rows
 * and compare the areas and corner counts of the loops.
 */
#include "engine/io/tiled_map.hpp"

#include <gtest/gtest.h>

#include <map>

namespace engine {
namespace {

// Reader for maps that should fail before or while asking for another file. Its message must reach
// the parser's error, as the missing template case shows with "no file missing.tx".
std::optional<std::string> noFiles(const std::string& path, std::string& error) {
    error = "no file " + path;
    return std::nullopt;
}

// A 4x3 map of 32 px tiles: ground along the bottom row, a key and a gate with a link.
constexpr const char* kMap = R"({
  "orientation": "orthogonal", "infinite": false, "width": 4, "height": 3, "tilewidth": 32, "tileheight": 32,
  "properties": [{"name": "title", "type": "string", "value": "Forest"}],
  "layers": [
    {"type": "group", "name": "Terrain", "layers": [
      {"type": "tilelayer", "name": "Ground", "width": 4, "height": 3, "data": [0,0,0,0, 0,0,0,0, 1,1,2147483650,1]}]},
    {"type": "objectgroup", "name": "Things", "objects": [
      {"id": 1, "name": "key", "type": "KeyFire", "x": 32, "y": 32, "width": 32, "height": 32,
       "properties": [{"name": "spin", "type": "float", "value": 1.5}, {"name": "gate", "type": "object", "value": 2}]},
      {"id": 2, "template": "gate.tx", "x": 64, "y": 64},
      {"id": 3, "name": "start", "point": true, "x": 16, "y": 80},
      {"id": 4, "name": "slope", "x": 0, "y": 96, "polygon": [{"x": 0, "y": 0}, {"x": 64, "y": 0}, {"x": 64, "y": -32}]}]}]
})";

TEST(TiledMap, ReadsLayersObjectsTemplatesAndConvertsToWorldUnits) {
    std::map<std::string, std::string> files = {
        {"gate.tx", R"({"type": "template", "object": {"name": "gate", "type": "Gate", "width": 32, "height": 64,
                       "properties": [{"name": "open", "type": "bool", "value": false}]}})"}};
    // Stands in for the disk: the path asked for is the template name as written in the map, here
    // "gate.tx".
    auto reader = [&files](const std::string& path, std::string& error) -> std::optional<std::string> {
        auto found = files.find(path);
        if (found == files.end()) {
            error = "missing";
            return std::nullopt;
        }
        return found->second;
    };
    std::string error;
    std::optional<TiledMap> map = parseTiledMap(kMap, "Forest1.tmj", reader, error);
    ASSERT_TRUE(map) << error;
    EXPECT_EQ(map->property("title")->value, "Forest");
    const TiledLayer* ground = map->layer("Ground");
    ASSERT_NE(ground, nullptr);
    // Layers inside a group are found by their own name, while path joins the group names in front
    // with slashes.
    EXPECT_EQ(ground->path, "Terrain/Ground");
    // Row 0 is the bottom one, the last four numbers of the data. Its third cell is 2147483650,
    // which is 2^31 + 2, so tile 2 with the top bit set.
    EXPECT_TRUE(ground->filled(2, 0));  // flip flags are masked off
    EXPECT_FALSE(ground->filled(0, 1));

    const TiledObject* key = map->object(1);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->type, "KeyFire");
    EXPECT_TRUE(samePosition(key->position, Vec2{1.0f, 1.0f}));  // y flipped: pixel row 1 from the top of 3
    // The key covers pixel rows 32 to 64 of a map 96 pixels high, so its lower edge is at (96 -
    // 64) / 32 = 1. Half its size of one tile puts the centre at 1.5.
    EXPECT_TRUE(samePosition(key->centre(), Vec2{1.5f, 1.5f}));
    EXPECT_EQ(key->property("gate")->value, 2);

    // The map gives only id, template and position for this object. Name, type, size and the open
    // property come from the template, and 32 by 64 pixels become 1 by 2 units.
    const TiledObject* gate = map->object(2);
    EXPECT_EQ(gate->name, "gate");
    EXPECT_EQ(gate->type, "Gate");
    EXPECT_TRUE(samePosition(gate->size, Vec2{1.0f, 2.0f}));
    EXPECT_EQ(gate->property("open")->value, false);

    EXPECT_TRUE(map->object(3)->point);
    // A point has no height to subtract: (96 - 80) / 32 = 0.5.
    EXPECT_TRUE(samePosition(map->object(3)->position, Vec2{0.5f, 0.5f}));
    const TiledObject* slope = map->object(4);
    ASSERT_EQ(slope->polygon.size(), 3u);
    // Polygon points are relative to their object, so y only changes sign and is not measured from
    // the map height: (64, -32) becomes (2, 1).
    EXPECT_TRUE(samePosition(slope->polygon[2], Vec2{2.0f, 1.0f}));
}

TEST(TiledMap, MalformedMapsNameTheFileTheObjectAndTheReason) {
    struct Case {
        // Held as std::string rather than a pointer because withObjects returns a temporary, which
        // a pointer would outlive.
        std::string text;
        const char* message;
    };
    // Wraps object text in an otherwise valid 2 by 2 map, so that the object is the only thing
    // that can be wrong. Several objects may be passed, separated by commas, as the duplicate id
    // case does.
    auto withObjects = [](const std::string& objects) {
        return R"({"width": 2, "height": 2, "tilewidth": 32, "tileheight": 32, "layers": [
            {"type": "objectgroup", "name": "Things", "objects": [)" + objects + "]}]}";
    };
    // Errors should lead from file to layer to object to property, as far down as the mistake
    // lies. The tile count case has 3 numbers for 2 * 2 = 4 cells.
    const Case cases[] = {
        {"{", "m.tmj: not valid JSON"},
        {R"({"orientation": "isometric", "width": 2, "height": 2, "tilewidth": 32, "tileheight": 32, "layers": []})",
         "m.tmj: only orthogonal maps"},
        {R"({"infinite": true, "width": 2, "height": 2, "tilewidth": 32, "tileheight": 32, "layers": []})", "infinite maps"},
        {R"({"width": 2, "height": 2, "tilewidth": 32, "tileheight": 32, "layers": [
            {"type": "tilelayer", "name": "Ground", "width": 2, "height": 2, "data": [1, 1, 1]}]})",
         "m.tmj: layer 'Ground': has 3 tiles, expected 4"},
        {R"({"width": 2, "height": 2, "tilewidth": 32, "tileheight": 32, "layers": [
            {"type": "tilelayer", "name": "Ground", "encoding": "base64", "data": "AAAA"}]})",
         "save tile layers in the CSV format"},
        {withObjects(R"({"id": 7, "x": "left"})"), "m.tmj: layer 'Things' object 7: 'x' must be a number"},
        {withObjects(R"({"id": 7, "properties": [{"name": "speed", "type": "int", "value": 1.5}]})"),
         "layer 'Things' object 7 property 'speed': value does not match its type 'int'"},
        {withObjects(R"({"id": 7}, {"id": 7})"), "layer 'Things' object 7: duplicate object id"},
        {withObjects(R"({"id": 8, "template": "missing.tx"})"), "object 8: template missing.tx: no file missing.tx"},
        {withObjects(R"({"id": 0})"), "objects need a positive id"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.text);
        std::string error;
        EXPECT_FALSE(parseTiledMap(item.text, "m.tmj", noFiles, error));
        EXPECT_NE(error.find(item.message), std::string::npos) << error;
    }
}

// Builds a tile layer from rows drawn top to bottom ('#' filled).
TiledLayer drawn(std::vector<std::string> rows) {
    TiledLayer layer;
    layer.height = static_cast<int>(rows.size());
    // Needs at least one row, and rows of equal length, since the width is taken from the first.
    layer.width = static_cast<int>(rows.front().size());
    for (const std::string& row : rows) {
        for (char cell : row) layer.tiles.push_back(cell == '#' ? 1u : 0u);
    }
    return layer;
}

// Shoelace sum over the edges, with the modulo joining the last point to the first. The sign tells
// the winding: the unit square (0,0), (1,0), (1,1), (0,1) sums to 0 + 1 + 1 + 0 = 2, so its area
// is +1, and the reverse order gives -1. An empty loop yields 0 without reaching the modulo.
float signedArea(const std::vector<Vec2>& loop) {
    float area = 0.0f;
    for (std::size_t i = 0; i < loop.size(); ++i) area += loop[i].cross(loop[(i + 1) % loop.size()]);
    return area * 0.5f;
}

TEST(TiledMap, SolidTilesMergeIntoFewChains) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<float> areas;  // signed: outer boundaries positive, holes negative
        // Counts show that straight runs are merged: the bar of four tiles has 4 corners, not two
        // for every tile. Listed in ascending order, because only the traced counts are sorted
        // before comparing.
        std::vector<std::size_t> corners;
    };
    // The ring gives two loops, +9 for the 3 by 3 outside and -1 for the hole. Cells that meet
    // only at a corner give two separate squares instead of one loop that touches itself.
    const Case cases[] = {
        {"bar", {"####"}, {4.0f}, {4}},
        {"step", {"#..", "###"}, {4.0f}, {6}},
        {"ring", {"###", "#.#", "###"}, {9.0f, -1.0f}, {4, 4}},
        {"diagonal cells stay apart", {"#.", ".#"}, {1.0f, 1.0f}, {4, 4}},
        {"empty", {"...", "..."}, {}, {}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        std::vector<std::vector<Vec2>> loops = traceSolidOutlines(drawn(item.rows));
        ASSERT_EQ(loops.size(), item.areas.size());
        std::vector<float> areas;
        std::vector<std::size_t> corners;
        for (const auto& loop : loops) {
            areas.push_back(signedArea(loop));
            corners.push_back(loop.size());
        }
        // The order in which loops are returned is not part of the check, so both lists of areas
        // are sorted. Corner counts are sorted separately and are therefore not tied to a
        // particular area.
        std::sort(areas.begin(), areas.end(), std::greater<>());
        std::vector<float> expected = item.areas;
        std::sort(expected.begin(), expected.end(), std::greater<>());
        // Exact comparison works because the corners lie on whole tiles, and such small numbers
        // are exact in a float.
        EXPECT_EQ(areas, expected);
        std::sort(corners.begin(), corners.end());
        EXPECT_EQ(corners, item.corners);
    }
}

}  // namespace
}  // namespace engine
