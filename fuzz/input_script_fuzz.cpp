// Recorded input files from arbitrary bytes: parsed or refused with a line number, never a crash.
#include "engine/core/log.hpp"
#include "packages/joystick/input_script.hpp"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        engine::log::setConsoleLevel(engine::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    std::string error;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto script = packages::InputScript::parse(text, "fuzz.input", error);
    if (!script && error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
}
