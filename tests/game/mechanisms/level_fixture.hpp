#pragma once
// A small level built the way the game builds one: a Tiled map (drawn here as rows of
// characters) through the level builder, with the game's own templates and animations from
// the asset folder, and a stand-in referee that counts deaths.
//
//   '#' ground, 'W' water ("watter"), 'L' lava ("Fire"), 'G' goo ("black"); rows top to bottom.
#include "mechanism_fixture.hpp"

#include "engine/io/level_builder.hpp"
#include "engine/io/tiled_map.hpp"
#include "engine/physics/tile_chains.hpp"

#include <functional>
#include <string>
#include <vector>

namespace game::testing {

/// A map object: a template placed at a point (world units), with optional raw Tiled JSON
/// appended to the entry (e.g. a polygon or properties).
struct MapObject {
    MapObject(std::string typeName, float atX, float atY, std::string rawJson = "")
        : type(std::move(typeName)), x(atX), y(atY), extra(std::move(rawJson)) {}
    std::string type;
    float x = 0.0f;
    float y = 0.0f;
    std::string extra;
};

class LevelWorld : public MechanismWorld {
protected:
    LevelWorld() { useShippedAssets(); }

    /// Builds and loads the level; `installReferee` puts the counting referee in charge, and
    /// `first` adds objects to the scene ahead of the map's (as the shared level template is).
    void load(const std::vector<std::string>& rows, const std::vector<MapObject>& objects, bool installReferee = true,
              std::function<void(engine::Scene&)> first = {}) {
        m_height = static_cast<int>(rows.size());
        std::string text = mapText(rows, objects);
        // A new name for every level, so that a test may load several one after another.
        std::string name = "Test" + std::to_string(++m_loads);
        engine.addScene(name, [this, text, first](engine::Scene& scene, std::string& error) {
            if (first) first(scene);
            std::optional<engine::TiledMap> map = engine::parseTiledMap(text, "Test.tmj", nullptr, error);
            return map && builder.build(*map, "Test.tmj", scene, error);
        });
        ASSERT_TRUE(engine.loadScene(name));
        engine.step();
        ASSERT_EQ(engine.activeScene().name(), name);
        if (installReferee) CharacterReferee::install(&referee);
    }

    /// The level's character of this kind.
    template <typename T>
    T* loaded() {
        return engine.findObjectOfType<T>();
    }

    engine::LevelBuilder builder{engine, loader, engine::addChainColliders};

private:
    std::string mapText(const std::vector<std::string>& rows, const std::vector<MapObject>& objects) const {
        const int width = static_cast<int>(rows.front().size());
        struct Kind {
            char symbol;
            const char* layer;
            const char* properties;
        };
        const Kind kinds[] = {
            {'#', "Ground", R"({"name": "solid", "type": "bool", "value": true}, {"name": "tag", "type": "string", "value": "Ground"})"},
            {'W', "Water", R"({"name": "solid", "type": "bool", "value": true}, {"name": "sensorInset", "type": "float", "value": 0.4},
                              {"name": "tag", "type": "string", "value": "watter"})"},
            {'L', "Lava", R"({"name": "solid", "type": "bool", "value": true}, {"name": "sensorInset", "type": "float", "value": 0.4},
                             {"name": "tag", "type": "string", "value": "Fire"})"},
            {'G', "Goo", R"({"name": "solid", "type": "bool", "value": true}, {"name": "sensorInset", "type": "float", "value": 0.4},
                            {"name": "tag", "type": "string", "value": "black"})"},
        };
        std::string layers;
        for (const Kind& kind : kinds) {
            std::string data;
            bool any = false;
            for (const std::string& row : rows) {
                for (char cell : row) {
                    data += data.empty() ? "" : ",";
                    data += cell == kind.symbol ? "1" : "0";
                    any = any || cell == kind.symbol;
                }
            }
            if (!any) continue;
            layers += std::string(R"({"type": "tilelayer", "name": ")") + kind.layer + R"(", "data": [)" + data +
                      R"(], "properties": [)" + kind.properties + "]},";
        }
        std::string things;
        int id = 0;
        for (const MapObject& object : objects) {
            if (!things.empty()) things += ",";
            things += R"({"id": )" + std::to_string(++id) + R"(, "type": ")" + object.type + R"(", "x": )" +
                      std::to_string(object.x * 32.0f) + R"(, "y": )" + std::to_string((static_cast<float>(m_height) - object.y) * 32.0f);
            things += object.extra.empty() ? R"(, "point": true})" : ", " + object.extra + "}";
        }
        return R"({"width": )" + std::to_string(width) + R"(, "height": )" + std::to_string(m_height) +
               R"(, "tilewidth": 32, "tileheight": 32, "layers": [)" + layers +
               R"({"type": "objectgroup", "name": "Things", "objects": [)" + things + "]}]}";
    }

    int m_height = 0;
    int m_loads = 0;
};

/// A ramp from (x0, y0) to (x1, y0) whose high end (height `rise`) stands over x1.
inline MapObject ramp(float x0, float y0, float x1, float rise) {
    std::string polygon = R"("polygon": [{"x": 0, "y": 0}, {"x": )" + std::to_string((x1 - x0) * 32.0f) + R"(, "y": 0}, {"x": )" +
                          std::to_string((x1 - x0) * 32.0f) + R"(, "y": )" + std::to_string(-rise * 32.0f) + "}]";
    return {"Slope", x0, y0, polygon};
}

}  // namespace game::testing
