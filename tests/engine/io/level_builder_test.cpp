/*
 * Builds scenes from small Tiled maps written as JSON text and checks the objects, fields, links,
 * colliders and error messages that result. The fixture writes prefab files to a temporary folder,
 * registers two components, and gives the builder a callback that records collider outlines
 * instead of making colliders. Each test passes map fragments to build() and then looks into the
 * scene, the recorded outlines or the error. Maps are in pixels with y down, scenes in units of
 * one 32-pixel tile with y up.
 */
#include "engine/io/level_builder.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/io/scene_file.hpp"
#include "engine/render/texture_scroller.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace engine {
namespace {

// Its three fields cover a number, a colour and a link to another object, which map properties
// have to convert in different ways.
class Plate : public Component {
public:
    float weight = 0.0f;
    Color glow;
    Ref<GameObject> gate;
};

// Receives the points of a polygon object through its registered field "points".
class Outline : public Component {
public:
    std::vector<Vec2> points;
};

class LevelBuilderTest : public ::testing::Test {
protected:
    // The process id in the folder name keeps test processes running side by side from writing or
    // deleting each other's files.
    LevelBuilderTest() : root(std::filesystem::temp_directory_path() / ("level-builder-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(root / "prefabs");
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // any build reads it.
        std::ofstream(root / "prefabs" / "Plate.prefab.json")
            << R"({"objects": [{"name": "Plate", "components": [{"type": "Plate"}]}]})";
        std::ofstream(root / "prefabs" / "Ramp.prefab.json")
            << R"({"objects": [{"name": "Ramp", "components": [{"type": "Outline"}]}]})";
        // Gives the layer name used in the map a number; a name without one, such as "Sky", is an
        // error.
        engine.layers().setName(9, "Ground");
        engine.registry()
            .add<Plate>("Plate")
            .field("weight", &Plate::weight)
            .field("glow", &Plate::glow)
            .field("gate", &Plate::gate);
        engine.registry().add<Outline>("Outline").field("points", &Outline::points);
    }
    ~LevelBuilderTest() override { std::filesystem::remove_all(root); }

    // Wraps the fragments in a map of 4 by 2 tiles whose bottom row has ground in columns 0, 1 and
    // 3. extraLayer goes between the ground and the objects, so if it is not empty it must end
    // with a comma.
    bool build(const std::string& objects, std::string& error, const std::string& extraLayer = "") {
        std::string text = R"({"width": 4, "height": 2, "tilewidth": 32, "tileheight": 32, "layers": [
            {"type": "tilelayer", "name": "Ground", "data": [0,0,0,0, 1,1,0,1],
             "properties": [{"name": "solid", "type": "bool", "value": true},
                            {"name": "tag", "type": "string", "value": "Ground"},
                            {"name": "layer", "type": "string", "value": "Ground"}]},)" +
                           extraLayer + R"(
            {"type": "objectgroup", "name": "Things", "objects": [)" + objects + "]}]}";
        std::string parseError;
        auto map = parseTiledMap(text, "Level.tmj", nullptr, parseError);
        // Parse failures go into the same error string as build failures, so a test has one place
        // to look.
        if (!map) {
            error = parseError;
            return false;
        }
        return builder.build(*map, "Level.tmj", scene, error);
    }

    // The order of these members matters: resources needs root, the loader needs engine and
    // resources, and builder and scene need what stands above them. They are destroyed in reverse,
    // so the scene goes before the engine.
    std::filesystem::path root;
    Engine engine;
    Resources resources{root};
    SceneFileLoader loader{engine, resources};
    struct Chains {
        std::string owner;
        std::vector<std::vector<Vec2>> loops;
        bool trigger;
    };
    // Holds the point count of each loop from all calls in one flat list, while chains keeps the
    // loops grouped by call with their owner and trigger flag.
    std::vector<std::size_t> chainSizes;
    std::vector<Chains> chains;
    // The callback takes the place of the physics code, so outlines can be checked as plain
    // points.
    LevelBuilder builder{engine, loader,
                         [this](GameObject& owner, const std::vector<std::vector<Vec2>>& loops, bool trigger) {
                             for (const auto& loop : loops) chainSizes.push_back(loop.size());
                             chains.push_back({owner.name(), loops, trigger});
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
    // Neighbouring tiles share one outline: columns 0 and 1 form one rectangle and column 3
    // another, with four corners each.
    EXPECT_EQ(chainSizes, (std::vector<std::size_t>{4, 4}));  // two separate runs of ground
    GameObject* ground = scene.find("Ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->tag(), "Ground");
    EXPECT_EQ(ground->layer(), 9);

    GameObject* plateObject = scene.find("plate A");
    ASSERT_NE(plateObject, nullptr);
    // A rectangle object is placed by its centre. In x that is 32 + 64 / 2 = 64 pixels, or 2
    // units; in y it is 16 pixels below the top of a map 2 units high, so 2 - 0.5 = 1.5.
    EXPECT_TRUE(samePosition(plateObject->transform().position(), Vec3{2.0f, 1.5f}));
    Plate* plate = plateObject->getComponent<Plate>();
    EXPECT_FLOAT_EQ(plate->weight, 2.5f);
    EXPECT_FLOAT_EQ(plate->glow.r, 1.0f);
    // Tiled writes colours with alpha first, so #80ff0000 is full red with an alpha of 0x80, or
    // 128 of 255.
    EXPECT_NEAR(plate->glow.a, 128.0f / 255.0f, 1e-6f);
    // The plate comes before its target in the map, so the link can be filled in only once the
    // later object exists.
    EXPECT_EQ(plate->gate.get(), scene.find("gate marker"));
}

// A wrong name or value must fail the build with a message that names the object and property, so
// a typing slip such as "wieght" is not silently ignored.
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
        // Looks for the message anywhere in the error, so a case may leave out the part that comes
        // before it.
        EXPECT_NE(error.find(item.message), std::string::npos) << error;
    }
}

// A pool in the top row: solid to stand on, with trigger strips set in from its ends.
constexpr const char* kPoolLayer = R"(
    {"type": "tilelayer", "name": "Lava", "data": [0,0,0,0, 0,0,1,0],
     "properties": [{"name": "solid", "type": "bool", "value": true},
                    {"name": "tag", "type": "string", "value": "Fire"},
                    {"name": "sprite", "type": "string", "value": "lava"},
                    {"name": "scrollSpeed", "type": "float", "value": 0.5},
                    {"name": "sensorInset", "type": "float", "value": 0.25}]},)";

// The pool fills the gap in the ground at column 2. It yields two recorded calls: a solid outline
// to stand on and a separate trigger strip.
TEST_F(LevelBuilderTest, HazardLayersAreSolidWithInsetTriggerStripsAndScrollingCells) {
    std::string error;
    ASSERT_TRUE(build("", error, kPoolLayer)) << error;
    ASSERT_EQ(chains.size(), 3u);  // the ground, then the pool's outline and its strips
    EXPECT_EQ(chains[1].owner, "Lava");
    EXPECT_FALSE(chains[1].trigger);
    ASSERT_EQ(chains[1].loops.size(), 1u);
    EXPECT_EQ(chains[1].loops[0].size(), 4u);
    EXPECT_TRUE(chains[2].trigger);
    ASSERT_EQ(chains[2].loops.size(), 1u);
    // The pool spans x 2 to 3, and the inset of 0.25 at each end leaves 2.25 to 2.75. The strip
    // rises to 1.05, slightly above the solid top at 1, so something resting on the surface
    // reaches into it.
    const std::vector<Vec2> strip{{2.25f, 0.0f}, {2.75f, 0.0f}, {2.75f, 1.05f}, {2.25f, 1.05f}};
    ASSERT_EQ(chains[2].loops[0].size(), strip.size());
    for (std::size_t i = 0; i < strip.size(); ++i) {
        EXPECT_NEAR(chains[2].loops[0][i].x, strip[i].x, 1e-5f) << i;
        EXPECT_NEAR(chains[2].loops[0][i].y, strip[i].y, 1e-5f) << i;
    }
    GameObject* lava = scene.find("Lava");
    ASSERT_NE(lava, nullptr);
    EXPECT_EQ(lava->tag(), "Fire");
    // The layer has one filled cell and so one child. The scroller sits on that child, not on the
    // layer's own object.
    ASSERT_EQ(lava->transform().childCount(), 1);
    auto* scroller = lava->transform().child(0)->gameObject().getComponent<TextureScroller>();
    ASSERT_NE(scroller, nullptr);
    EXPECT_FLOAT_EQ(scroller->speed.x, 0.5f);
}

TEST_F(LevelBuilderTest, BadHazardSettingsAreErrors) {
    struct Case {
        const char* properties;
        const char* message;
    };
    const Case cases[] = {
        {R"({"name": "sensorInset", "type": "float", "value": 0.25})", "'sensorInset': needs a solid layer that is not a trigger"},
        {R"({"name": "solid", "type": "bool", "value": true}, {"name": "sensorInset", "type": "float", "value": 0.6})",
         "'sensorInset': expected a number from 0 to 0.45"},
        {R"({"name": "solid", "type": "bool", "value": true}, {"name": "sensorInset", "type": "string", "value": "wide"})",
         "'sensorInset': expected a number from 0 to 0.45"},
        {R"({"name": "solid", "type": "bool", "value": true}, {"name": "trigger", "type": "bool", "value": true},
            {"name": "sensorInset", "type": "float", "value": 0.2})",
         "'sensorInset': needs a solid layer that is not a trigger"},
        {R"({"name": "sprite", "type": "string", "value": "lava"}, {"name": "scrollSpeed", "type": "string", "value": "fast"})",
         "'scrollSpeed': expected a number from -100 to 100"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.properties);
        std::string layer = std::string(R"({"type": "tilelayer", "name": "Pool", "data": [0,0,0,0, 0,0,1,0], "properties": [)") +
                            item.properties + "]},";
        std::string error;
        // No objects are passed, so the error can come only from the layer.
        EXPECT_FALSE(build("", error, layer));
        EXPECT_NE(error.find(std::string("layer 'Pool' property ") + item.message), std::string::npos) << error;
    }
}

TEST_F(LevelBuilderTest, PolygonObjectsGiveTheirPointsToTheTemplate) {
    std::string error;
    ASSERT_TRUE(build(R"(
        {"id": 1, "type": "Ramp", "name": "ramp", "x": 32, "y": 64, "polygon": [{"x": 0, "y": 0}, {"x": 64, "y": 0}, {"x": 64, "y": -32}]},
        {"id": 2, "type": "Ramp", "name": "turned", "x": 0, "y": 64, "rotation": 90, "polygon": [{"x": 0, "y": 0}, {"x": 32, "y": 0}, {"x": 0, "y": -32}]})",
                      error))
        << error;
    GameObject* ramp = scene.find("ramp");
    ASSERT_NE(ramp, nullptr);
    // A polygon object is placed at its own origin rather than at a centre: x 32 is 1 unit, and y
    // 64 is the bottom edge of the map, so 0.
    EXPECT_TRUE(samePosition(ramp->transform().position(), Vec3{1.0f, 0.0f}));
    // Points are relative to that origin, divided by 32 and with y turned over, so (64, -32)
    // becomes (2, 1).
    const std::vector<Vec2> expected{{0.0f, 0.0f}, {2.0f, 0.0f}, {2.0f, 1.0f}};
    const std::vector<Vec2>& points = ramp->getComponent<Outline>()->points;
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(samePosition(Vec3(points[i]), Vec3(expected[i]))) << i;

    // Tiled turns the points; the copy carries them turned and is not turned again.
    GameObject* turned = scene.find("turned");
    ASSERT_NE(turned, nullptr);
    EXPECT_FLOAT_EQ(turned->transform().localRotation(), 0.0f);
    const std::vector<Vec2>& turnedPoints = turned->getComponent<Outline>()->points;
    ASSERT_EQ(turnedPoints.size(), 3u);
    // The second point is (32, 0) in the map. Tiled's 90 degrees clockwise take it to (0, 32),
    // straight down, which is (0, -1) in units with y up.
    EXPECT_NEAR(turnedPoints[1].x, 0.0f, 1e-5f);
    EXPECT_NEAR(turnedPoints[1].y, -1.0f, 1e-5f);
}

}  // namespace
}  // namespace engine
