#include "engine/io/level_builder.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/io/scene_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace engine {
namespace {

class Plate : public Component {
public:
    float weight = 0.0f;
    Color glow;
    Ref<GameObject> gate;
};

class LevelBuilderTest : public ::testing::Test {
protected:
    LevelBuilderTest() : root(std::filesystem::temp_directory_path() / ("level-builder-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(root / "prefabs");
        std::ofstream(root / "prefabs" / "Plate.prefab.json")
            << R"({"objects": [{"name": "Plate", "components": [{"type": "Plate"}]}]})";
        engine.layers().setName(9, "Ground");
        engine.registry()
            .add<Plate>("Plate")
            .field("weight", &Plate::weight)
            .field("glow", &Plate::glow)
            .field("gate", &Plate::gate);
    }
    ~LevelBuilderTest() override { std::filesystem::remove_all(root); }

    bool build(const std::string& objects, std::string& error) {
        std::string text = R"({"width": 4, "height": 2, "tilewidth": 32, "tileheight": 32, "layers": [
            {"type": "tilelayer", "name": "Ground", "data": [0,0,0,0, 1,1,0,1],
             "properties": [{"name": "solid", "type": "bool", "value": true},
                            {"name": "tag", "type": "string", "value": "Ground"},
                            {"name": "layer", "type": "string", "value": "Ground"}]},
            {"type": "objectgroup", "name": "Things", "objects": [)" + objects + "]}]}";
        std::string parseError;
        auto map = parseTiledMap(text, "Level.tmj", nullptr, parseError);
        if (!map) {
            error = parseError;
            return false;
        }
        return builder.build(*map, "Level.tmj", scene, error);
    }

    std::filesystem::path root;
    Engine engine;
    Resources resources{root};
    SceneFileLoader loader{engine, resources};
    std::vector<std::size_t> chainSizes;
    LevelBuilder builder{engine, loader,
                         [this](GameObject&, const std::vector<std::vector<Vec2>>& loops, bool) {
                             for (const auto& loop : loops) chainSizes.push_back(loop.size());
                         }};
    Scene scene{engine, "Level", 0, Scene::Kind::Regular};
};

TEST_F(LevelBuilderTest, PlacesTemplatesSetsFieldsAndLinksObjects) {
    std::string error;
    ASSERT_TRUE(build(R"(
        {"id": 1, "type": "Plate", "name": "plate A", "x": 32, "y": 0, "width": 64, "height": 32,
         "properties": [{"name": "Plate.weight", "type": "float", "value": 2.5},
                        {"name": "glow", "type": "color", "value": "#80ff0000"},
                        {"name": "gate", "type": "object", "value": 2}]},
        {"id": 2, "name": "gate marker", "point": true, "x": 96, "y": 32})",
                      error))
        << error;
    EXPECT_EQ(chainSizes, (std::vector<std::size_t>{4, 4}));  // two separate runs of ground
    GameObject* ground = scene.find("Ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->tag(), "Ground");
    EXPECT_EQ(ground->layer(), 9);

    GameObject* plateObject = scene.find("plate A");
    ASSERT_NE(plateObject, nullptr);
    EXPECT_TRUE(samePosition(plateObject->transform().position(), Vec3{2.0f, 1.5f}));
    Plate* plate = plateObject->getComponent<Plate>();
    EXPECT_FLOAT_EQ(plate->weight, 2.5f);
    EXPECT_FLOAT_EQ(plate->glow.r, 1.0f);
    EXPECT_NEAR(plate->glow.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(plate->gate.get(), scene.find("gate marker"));
}

TEST_F(LevelBuilderTest, UnknownTypesPropertiesAndLinksAreErrors) {
    struct Case {
        const char* objects;
        const char* message;
    };
    const Case cases[] = {
        {R"({"id": 3, "type": "Teleporter"})", "Level.tmj: object 3: type 'Teleporter': no such file"},
        {R"({"id": 4, "type": "Plate", "properties": [{"name": "wieght", "type": "float", "value": 1}]})",
         "Level.tmj: object 4 property 'wieght': no component of 'Plate' has this field"},
        {R"({"id": 5, "type": "Plate", "properties": [{"name": "gate", "type": "object", "value": 99}]})",
         "object 5 property 'gate': no object with id 99"},
        {R"({"id": 6, "type": "Plate", "properties": [{"name": "weight", "type": "string", "value": "heavy"}]})",
         "object 6 property 'weight': expected a number"},
        {R"({"id": 7, "properties": [{"name": "layer", "type": "string", "value": "Sky"}]})",
         "object 7 property 'layer': unknown layer"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.objects);
        std::string error;
        EXPECT_FALSE(build(item.objects, error));
        EXPECT_NE(error.find(item.message), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace engine
