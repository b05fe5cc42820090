// Scene and template (prefab) files from arbitrary bytes: the loader must refuse or build,
// never crash. The input is the scene text, optionally followed by a NUL byte and the text of
// prefabs/Fuzz.prefab.json, which the scene can instance ("prefab": "Fuzz").
#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/log.hpp"
#include "engine/io/scene_file.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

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

// Scenes are up to about 100 kB; four times that is plenty.
constexpr std::size_t kMaxInput = 400 * 1024;

// A folder of this process for the prefab file, removed at exit.
std::filesystem::path prefabFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "emberfrost-fuzz-scene-XXXXXX").string();
    if (!mkdtemp(pattern.data())) __builtin_trap();
    std::filesystem::create_directories(std::filesystem::path(pattern) / "prefabs");
    static const std::string removed = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(removed, ignored);
    });
    return pattern;
}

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
    if (size > kMaxInput) return 0;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    std::string text(input.substr(0, split));
    static const std::filesystem::path folder = prefabFolder();
    static const std::filesystem::path prefabFile = folder / "prefabs" / "Fuzz.prefab.json";
    // Written only for an input that has one (most have none); never left from an earlier one.
    static bool written = false;
    if (split != std::string_view::npos) {
        std::ofstream(prefabFile, std::ios::binary | std::ios::trunc) << input.substr(split + 1);
        written = true;
    } else if (written) {
        std::error_code ignored;
        std::filesystem::remove(prefabFile, ignored);
        written = false;
    }
    engine::Resources resources(folder);
    engine::SceneFileLoader loader(engine, resources);
    engine.addScene("Fuzz", [&](engine::Scene& scene, std::string& error) {
        return loader.buildScene("fuzz.scene.json", text, scene, error);
    });
    engine.loadScene("Fuzz");
    engine.runFrames(2);
    return 0;
}
