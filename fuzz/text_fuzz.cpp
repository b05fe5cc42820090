// Date text and format patterns from arbitrary bytes: parsed or refused, never a crash.
#include "engine/core/date_time.hpp"
#include "engine/core/log.hpp"
#include "engine/core/text_format.hpp"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        engine::log::setConsoleLevel(engine::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto parsed = engine::DateTime::parse(text)) {
        auto again = engine::DateTime::parse(parsed->toText());
        if (!again || *again != *parsed) __builtin_trap();  // written text must read back
    }
    (void)engine::formatText(text, 42, 3.5f, std::string("x"));
    (void)engine::formatNumber(1234567.891, text);
    return 0;
}
