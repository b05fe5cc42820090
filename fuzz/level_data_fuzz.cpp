// The level catalogue and level solution scripts from arbitrary bytes: read or refused with a
// message, never a crash; a catalogue that reads writes JSON that reads back the same.
#include "game/session/level_catalogue.hpp"
#include "game/session/solution_script.hpp"

#include "engine/core/log.hpp"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        engine::log::setConsoleLevel(engine::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    if (size > 64 * 1024) return 0;  // both files are a few kilobytes
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    game::LevelCatalogue catalogue = game::LevelCatalogue::parse(text, "fuzz", error);
    if (error.empty() && !catalogue.levels().empty()) {
        std::string again;
        game::LevelCatalogue reread = game::LevelCatalogue::parse(catalogue.toJson(), "again", again);
        if (!again.empty() || reread.toJson() != catalogue.toJson()) __builtin_trap();
    }
    for (const game::LevelInfo& level : catalogue.levels()) (void)catalogue.findOrDefaults(level.levelId);

    error.clear();
    std::optional<game::SolutionScript> script = game::SolutionScript::parse(text, "fuzz.solution", error);
    if (!script && error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
}
