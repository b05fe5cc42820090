/*
 * Checks that scene and prefab JSON is turned into live engine objects, using files in a temporary
 * folder and a component with one field per value kind under test. The fixture registers that
 * component, names a layer and ties engine, resources and loader together. Tests then either hand
 * text straight to the loader or load scenes by name and step the engine, and look at the objects,
 * the error text or the captured log. Wrong values and broken references must fail with a JSON
 * pointer, while unknown component types and fields only warn.
 */
#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/log.hpp"
#include "engine/io/scene_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace engine {
namespace {

enum class Element { Fire, Ice };

// The defaults differ from the values in the scene text, so a field the loader silently skipped
// would fail its check: open starts false, weight 0, speed 1.0 and element Fire.
class Gate : public Component {
public:
    bool open = false;
    int weight = 0;
    float speed = 1.0f;
    std::string label;
    Vec2 offset;
    Color tint;
    Element element = Element::Fire;
    LayerMask mask;
    std::vector<int> steps;
    Ref<GameObject> target;
    Ref<Gate> partner;
};

}  // namespace

template <>
struct EnumNames<Element> {
    // The unnamed namespace is closed around this because a specialisation must be declared in a
    // namespace that encloses the primary template. The strings are the spellings accepted in
    // JSON, so "Wood" is an unknown value.
    static constexpr std::pair<std::string_view, Element> names[] = {{"Fire", Element::Fire}, {"Ice", Element::Ice}};
};

namespace {

class SceneFiles : public ::testing::Test {
protected:
    // The process id in the folder name keeps test processes that run at the same time from
    // deleting each other's files.
    SceneFiles() : root(std::filesystem::temp_directory_path() / ("scene-files-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(root / "prefabs");
        // Scene text refers to layers by name, so the name must exist before a scene using
        // "Player" is built. Index 8 is what the layer and mask checks expect.
        engine.layers().setName(8, "Player");
        engine.registry()
            .add<Gate>("Gate")
            .field("open", &Gate::open)
            .field("weight", &Gate::weight)
            .field("speed", &Gate::speed)
            .field("label", &Gate::label)
            .field("offset", &Gate::offset)
            .field("tint", &Gate::tint)
            .field("element", &Gate::element)
            .field("mask", &Gate::mask)
            .field("steps", &Gate::steps)
            .field("target", &Gate::target)
            .field("partner", &Gate::partner);
    }
    ~SceneFiles() override { std::filesystem::remove_all(root); }

    // The folder part of the path must already exist, since a file stream does not create
    // directories. The temporary stream is destroyed at the end of the statement, which flushes
    // and closes the file before the loader reads it.
    void write(const std::string& relative, const std::string& text) {
        std::ofstream(root / relative) << text;
    }

    // Builds into a local scene that is gone on return, so callers may judge only the result and
    // the error text and must not hold on to objects from it.
    bool build(const std::string& text, std::string& error) {
        Scene scene(engine, "test", 0, Scene::Kind::Regular);
        bool ok = loader.buildScene("test.scene.json", text, scene, error);
        if (ok) {
            objects.clear();
            for (const auto& object : scene.objects()) names.push_back(object->name());
        }
        return ok;
    }

    // Members are constructed in declaration order: root has to come before resources, and engine
    // and resources before loader, which are built from them.
    std::filesystem::path root;
    Engine engine;
    Resources resources{root};
    SceneFileLoader loader{engine, resources};
    std::vector<std::string> names;
    std::vector<GameObject*> objects;
};

TEST_F(SceneFiles, ReadsObjectsHierarchyAndEveryFieldKind) {
    // Prefab ids are strings here, and the target "knob" is an id inside the prefab itself, which
    // each instance has to map to its own child.
    write("prefabs/Lever.prefab.json", R"({"objects": [
        {"id": "lever", "name": "Lever", "components": [{"type": "Gate", "fields": {"target": "knob"}}]},
        {"id": "knob", "name": "Knob", "parent": "lever"}]})");
    engine.addScene("Demo", [this](Scene& scene, std::string& error) {
        // Object 1 refers to object 2 before that object appears in the list, so references cannot
        // be resolved while reading straight through. The same id 2 fills both target, a game
        // object, and partner, the Gate on that object.
        return loader.buildScene("Demo.scene.json", R"({"objects": [
            {"id": 1, "name": "Gate", "tag": "Door", "layer": "Player", "position": [1, 2], "rotation": 90,
             "components": [{"type": "Gate", "fields": {
                "open": true, "weight": 3, "speed": 2.5, "label": "门", "offset": {"x": 1, "y": -1},
                "tint": "#ff000080", "element": "Ice", "mask": ["Default", "Player"], "steps": [1, 2, 3],
                "target": 2, "partner": 2}}]},
            {"id": 2, "name": "Other", "parent": 1, "active": false,
             "components": [{"type": "Gate", "enabled": false}]},
            {"id": 3, "prefab": "Lever", "position": [5, 0]}]})",
                                 scene, error);
    });
    ASSERT_TRUE(engine.loadScene("Demo"));
    engine.step();

    GameObject* gateObject = engine.find("Gate");
    ASSERT_NE(gateObject, nullptr);
    EXPECT_EQ(gateObject->tag(), "Door");
    EXPECT_EQ(gateObject->layer(), 8);
    EXPECT_FLOAT_EQ(gateObject->transform().localRotation(), 90.0f);
    Gate& gate = *gateObject->getComponent<Gate>();
    EXPECT_TRUE(gate.open);
    EXPECT_EQ(gate.weight, 3);
    EXPECT_FLOAT_EQ(gate.speed, 2.5f);
    EXPECT_EQ(gate.label, "门");
    EXPECT_EQ(gate.offset, (Vec2{1.0f, -1.0f}));
    // The last two hex digits are alpha: 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(gate.tint.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(gate.element, Element::Ice);
    // "Default" is layer 0 and "Player" was named as layer 8, so the bits are 1 + 256 = 257.
    EXPECT_EQ(gate.mask.bits, (1u << 0) | (1u << 8));
    EXPECT_EQ(gate.steps, (std::vector<int>{1, 2, 3}));
    // Other is inactive in the scene text, so the lookup passes true to find it all the same.
    GameObject* other = engine.activeScene().find("Other", true);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(gate.target.get(), other);
    EXPECT_EQ(gate.partner.get(), other->getComponent<Gate>());
    EXPECT_EQ(other->parent(), gateObject);
    EXPECT_FALSE(other->activeSelf());
    EXPECT_FALSE(other->getComponent<Gate>()->enabled());

    GameObject* lever = engine.find("Lever");
    ASSERT_NE(lever, nullptr);
    // The position given beside "prefab" is applied to the instance's root object.
    EXPECT_FLOAT_EQ(lever->transform().position().x, 5.0f);
    // The reference has to lead to this instance's own Knob, not to the one in the stored
    // template.
    EXPECT_EQ(lever->getComponent<Gate>()->target.get(), &lever->transform().child(0)->gameObject());
}

TEST_F(SceneFiles, MalformedFilesNameThePointerAndTheReason) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Each text holds one mistake. The first has 13 bytes and stops inside the list, so the error
    // is reported at byte 14, one past the end. Messages are matched as substrings, which is why
    // several leave out the file name.
    const Case cases[] = {
        {"{\"objects\": [", "test.scene.json: byte 14: not valid JSON"},
        {"[]", "test.scene.json: /: expected an object"},
        {R"({"objects": {}})", "test.scene.json: /objects: expected a list"},
        {R"({"objects": [{"components": [{"type": "Gate", "fields": {"weight": "heavy"}}]}]})",
         "test.scene.json: /objects/0/components/0/fields/weight: expected an integer"},
        {R"({"objects": [{"components": [{"type": "Gate", "fields": {"weight": 1.5}}]}]})",
         "/objects/0/components/0/fields/weight: expected an integer"},
        {R"({"objects": [{"components": [{"type": "Gate", "fields": {"target": 9}}]}]})",
         "/objects/0/components/0/fields/target: no object with id 9"},
        {R"({"objects": [{"components": [{"type": "Gate", "fields": {"element": "Wood"}}]}]})",
         "fields/element: unknown value 'Wood'"},
        {R"({"objects": [{"id": 1}, {"id": 1}]})", "/objects/1/id: duplicate id 1"},
        {R"({"objects": [{"id": 1, "parent": 2}]})", "/objects/0/parent: no object with id 2"},
        {R"({"objects": [{"id": 1, "parent": 1}]})", "/objects/0/parent: an object cannot be its own ancestor"},
        {R"({"objects": [{"layer": "Nowhere"}]})", "/objects/0/layer: unknown layer"},
        {R"({"objects": [{"position": [1]}]})", "/objects/0/position: expected [x, y]"},
        {R"({"objects": [{"prefab": "Missing"}]})", "/objects/0/prefab: no such file"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.text);
        std::string error;
        EXPECT_FALSE(build(item.text, error));
        EXPECT_NE(error.find(item.message), std::string::npos) << error;
    }
}

TEST_F(SceneFiles, UnknownTypesAndFieldsAreWarningsAndSkipped) {
    // The capture has to exist before the build, because the warnings are logged during it.
    LogCapture capture;
    std::string error;
    ASSERT_TRUE(build(R"({"objects": [{"name": "A", "components": [
        {"type": "Teleporter"}, {"type": "Gate", "fields": {"colour": 1, "weight": 2}}]}]})",
                      error))
        << error;
    EXPECT_TRUE(capture.contains("/objects/0/components/0/type: unknown component type 'Teleporter'", LogLevel::Warning));
    EXPECT_TRUE(capture.contains("Gate has no field 'colour'", LogLevel::Warning));
}

TEST_F(SceneFiles, BrokenSceneFileLeavesTheCurrentSceneLoaded) {
    std::filesystem::create_directories(root / "scenes");
    write("scenes/build.json", R"(["Good", "Bad"])");
    write("scenes/Good.scene.json", R"({"objects": [{"name": "Survivor"}]})");
    write("scenes/Bad.scene.json", R"({"objects": [{"name": "X", "scale": "big"}]})");
    std::string error;
    ASSERT_TRUE(loader.addBuildScenes(error)) << error;
    // Build indices follow the order in build.json: Good is 0 and Bad is 1.
    EXPECT_EQ(engine.buildIndexOf("Bad"), 1);
    engine.loadScene("Good");
    engine.step();
    // Starts only after Good has loaded, so the error found below comes from loading Bad.
    LogCapture capture;
    engine.loadScene("Bad");
    engine.step();
    EXPECT_TRUE(capture.contains("scenes/Bad.scene.json: /objects/0/scale", LogLevel::Error));
    // Bad fails on its scale value, and finding Survivor afterwards shows that Good was not
    // unloaded for it.
    EXPECT_NE(engine.find("Survivor"), nullptr);
}

TEST_F(SceneFiles, TemplateThatContainsItselfIsRefused) {
    write("prefabs/Loop.prefab.json", R"({"objects": [{"prefab": "Loop"}]})");
    std::string error;
    EXPECT_EQ(loader.prefab("Loop", error), nullptr);
    EXPECT_NE(error.find("contains itself"), std::string::npos) << error;
    // A refused prefab must leave no half-built objects behind in the template scene.
    EXPECT_TRUE(engine.templates().objects().empty());
}

TEST(ResourcesTest, RefusesPathsOutsideTheAssetFolder) {
    Resources resources("/tmp");
    std::string error;
    // Both ways out of the root are tried: climbing with ".." and giving an absolute path.
    EXPECT_FALSE(resources.readText("../etc/passwd", error));
    EXPECT_FALSE(resources.readText("/etc/passwd", error));
    EXPECT_FALSE(resources.loadText("NoSuchText", error));
    EXPECT_NE(error.find("NoSuchText"), std::string::npos);
}

}  // namespace
}  // namespace engine
