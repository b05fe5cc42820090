// Remote settings, cross-promotion lists, downloaded pictures and exported sheets from arbitrary bytes: read or refused, never a
// crash; a refused text leaves the settings as they were.
#include "game/services/api_info.hpp"
#include "game/services/cross_promotion.hpp"
#include "game/services/remote_settings.hpp"

#include "packages/remoteconfig/remote_config.hpp"

#include "engine/core/log.hpp"
#include "engine/render/image_decode.hpp"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        engine::log::setConsoleLevel(engine::LogLevel::Error);
        // The image library keeps one error buffer per thread from its first failure on;
        // make that happen before the inputs are watched for leaks.
        std::string primed;
        const std::uint8_t junk[] = {1, 2, 3};
        (void)engine::decodeImage(junk, primed);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    game::ApiInfo info;
    info.BundleId = "before";
    const game::ApiInfo before = info;
    std::string error;
    if (!info.readFrom(text, error) && !(info == before)) __builtin_trap();

    const auto rows = game::parseSheet(text);
    for (int row = -1; row <= static_cast<int>(rows.size()); ++row) game::applySheetRow(rows, row, info);

    (void)packages::RemoteConfig::parseValues(text, error);

    game::MoregameList list;
    if (list.readFrom(text, error)) {
        game::MoregameList again;
        if (!again.readFrom(std::string_view(list.toJson()), error) || again.Moregames != list.Moregames) __builtin_trap();
    }
    (void)game::moregamesFromSheet(rows);
    (void)engine::decodeImage(std::span(data, size), error);
    return 0;
}
