// Scene files from arbitrary bytes: the loader must refuse or build, never crash.
#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/log.hpp"
#include "engine/io/scene_file.hpp"

#include <cstdint>
#include <string>

namespace {

class Probe : public engine::Component {
public:
    int count = 0;
    float speed = 0.0f;
    std::string label;
    engine::Vec3 offset;
    engine::Color tint;
    engine::LayerMask mask;
    std::vector<engine::Ref<engine::GameObject>> links;
    engine::Ref<Probe> partner;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        engine::log::setConsoleLevel(engine::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    engine::Engine engine;
    engine.registry()
        .add<Probe>("Probe")
        .field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("label", &Probe::label)
        .field("offset", &Probe::offset)
        .field("tint", &Probe::tint)
        .field("mask", &Probe::mask)
        .field("links", &Probe::links)
        .field("partner", &Probe::partner);
    engine::Resources resources("/nonexistent-fuzz-assets");
    engine::SceneFileLoader loader(engine, resources);
    std::string text(reinterpret_cast<const char*>(data), size);
    engine.addScene("Fuzz", [&](engine::Scene& scene, std::string& error) {
        return loader.buildScene("fuzz.scene.json", text, scene, error);
    });
    engine.loadScene("Fuzz");
    engine.runFrames(2);
    return 0;
}
