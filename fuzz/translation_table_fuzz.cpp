// Translation tables from arbitrary bytes, read as XML, one-language and comma-separated text:
// read or refused with messages, never a crash; lookups on what was read stay in range.
#include "game/localization/localization.hpp"
#include "game/localization/translation_tables.hpp"

#include "engine/core/log.hpp"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        engine::log::setConsoleLevel(engine::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<game::TableProblem> problems;
    (void)game::readXmlTable(text, problems);
    (void)game::readOneLanguageTable(text);

    game::Localization& localization = game::Localization::instance();
    localization.reset();
    if (localization.loadCsv(text)) {
        for (const std::string& language : localization.knownLanguages()) {
            localization.setLanguage(language);
            (void)localization.get("KEY");
            (void)localization.format("KEY", {"1", "2"});
        }
    }
    localization.reset();
    return 0;
}
