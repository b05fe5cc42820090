// Tiled maps from arbitrary bytes: parsed or refused, and outlines traced, never a crash.
#include "engine/io/tiled_map.hpp"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto templates = [&text](const std::string&, std::string&) -> std::optional<std::string> { return text; };
    if (auto map = engine::parseTiledMap(text, "fuzz.tmj", templates, error)) {
        for (const auto& layer : map->layers) (void)engine::traceSolidOutlines(layer);
    } else if (error.empty()) {
        __builtin_trap();  // a refusal always says why
    }
    return 0;
}
