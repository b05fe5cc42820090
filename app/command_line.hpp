#pragma once
// The command line of `emberfrost`. Each flag arrives with the feature that needs it.
#include "packages/host/host_settings.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace app {

struct Options {
    bool headless = false;
    bool solve = false;
    bool monkey = false;
    std::optional<std::string> scene;
    std::optional<std::string> level;
    std::optional<long long> frames;
    std::uint64_t seed = 0;
    std::optional<std::string> dataDir;
    std::optional<std::string> assets;
    std::optional<std::string> inputFile;
    std::optional<std::string> recordFile;
    bool fullscreen = false;
    /// PNG file of one frame drawn by the software renderer (implies headless), and the
    /// frame it shows (1 = first; default: the last frame).
    std::optional<std::string> screenshot;
    std::optional<long long> screenshotFrame;
    /// PNG file of a labelled thumbnail of every level in the build list (implies headless).
    std::optional<std::string> contactSheet;
    /// The language to show ("Chinese" or "English", from --lang zh|en); stored as the choice.
    std::optional<std::string> language;
    /// The page the starting scene opens with (--page), as a scene change would ask for it.
    std::optional<std::string> page;
    /// Where the remote settings are fetched from; none: defaults only, no network.
    std::optional<std::string> configUrl;
    /// File that every save-store flush is reported to (see watchSaveStore).
    std::optional<std::string> traceStore;
    /// How the simulated host answers ad requests; unset: instant headless, else the stored
    /// mode or fill.
    std::optional<packages::AdsMode> ads;
    /// The store channel the game behaves as (HUAWEI, MI, OPPO, VIVO, TAPTAP, HYKB, TOUTIAO or
    /// OTHER); stored, so later runs keep it. Unset: the stored channel, else OTHER.
    std::optional<std::string> channel;
};

/// What parsing decided: run with options, or exit now with a code (help printed: 0; a bad
/// argument: 2, after one line on stderr).
struct ParseOutcome {
    std::optional<Options> options;
    int exitCode = 0;
};

ParseOutcome parseCommandLine(int argc, const char* const* argv);

}  // namespace app
