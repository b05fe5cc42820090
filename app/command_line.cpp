/*
 * Turns argv into either a checked Options value or an exit code. CLI11 writes plain values
 * straight into the options, while texts that need translating or splitting wait in local strings
 * until the parse is over. The checks after it run in a fixed order: the screenshot, monkey and
 * solve steps may switch on headless or fill in the frame count, and the last check relies on
 * both. A refused argument prints its reason to stderr and gives code 2, and help gives 0; in both
 * cases the options stay empty.
 */
#include "command_line.hpp"

#include "game/services/sdk_manager.hpp"
#include "packages/remoteconfig/http_client.hpp"

#include <CLI/CLI.hpp>

#include <charconv>
#include <iostream>

namespace app {
namespace {

// Accepts the text only if the number uses all of it: "12x" stops at the x, "" has no digits and a
// value too big for long long reports an error, so each gives nothing. "-3" parses but is turned
// down by the sign test. Zero passes, so a caller that needs at least 1 must test for that itself.
std::optional<long long> wholeNumber(std::string_view text) {
    long long value = -1;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

// "FILE" or "FILE@FRAME"; false with a message when the shape is wrong.
bool splitScreenshot(const std::string& text, Options& options, std::string& message) {
    std::size_t at = text.rfind('@');
    std::string file = at == std::string::npos ? text : text.substr(0, at);
    if (file.empty()) {
        message = "--screenshot expects FILE or FILE@FRAME, got '" + text + "'";
        return false;
    }
    if (at != std::string::npos) {
        // With "shot.png@" the frame text is empty, which wholeNumber turns down, so a trailing @
        // is an error and not a request for the last frame.
        std::optional<long long> frame = wholeNumber(std::string_view(text).substr(at + 1));
        if (!frame || *frame < 1) {
            message = "--screenshot frame must be a whole number from 1, got '" + text.substr(at + 1) + "'";
            return false;
        }
        options.screenshotFrame = frame;
    }
    options.screenshot = file;
    return true;
}

}  // namespace

ParseOutcome parseCommandLine(int argc, const char* const* argv) {
    CLI::App cli{"Ember & Frost: a fire character and an ice character cross seventy levels together."};
    cli.name("emberfrost");
    Options options;
    // CLI11 keeps references to the variables bound here and below and fills them during parse, so
    // they must all outlive that call.
    cli.add_flag("--headless", options.headless, "Run without a window or audio, as fast as the CPU allows");
    cli.add_flag("--solve", options.solve,
                 "Play the level's (or the scene's) solution script headless; prints 'win stars=N frames=F', "
                 "exit 1 without a win");
    cli.add_flag("--monkey", options.monkey,
                 "Play the level with seeded random input (moves, jumps, swaps, keys, button clicks) for --frames "
                 "frames headless; prints a summary");
    // The option is kept so that --level can exclude it; giving both then fails inside the parse.
    auto* scene = cli.add_option("--scene", options.scene, "Start in this scene (by name)")->type_name("NAME");
    cli.add_option("--level", options.level, "Start in this level (Forest1..Forest30, Frozen1..20, Desert1..20)")
        ->type_name("NAME")
        ->excludes(scene);
    // Held as text so that wholeNumber sets the accepted form and the message can quote what was
    // typed.
    std::optional<std::string> frames;
    cli.add_option("--frames", frames, "Run this many frames, then exit")->type_name("N");
    cli.add_option("--seed", options.seed, "Seed of the random generator (default 0)")->type_name("N");
    cli.add_option("--data-dir", options.dataDir, "Folder of the save store (default $XDG_DATA_HOME/emberfrost)")
        ->type_name("DIR");
    cli.add_option("--assets", options.assets, "Asset folder (default: next to the binary, then the source tree)")
        ->type_name("DIR");
    cli.add_option("--input", options.inputFile, "Play recorded input from FILE (lines: frame axis value)")
        ->type_name("FILE");
    cli.add_option("--record", options.recordFile, "Record the joystick axes to FILE")->type_name("FILE");
    cli.add_flag("--fullscreen", options.fullscreen, "Start in desktop fullscreen (F11 toggles)");
    std::optional<std::string> screenshot;
    auto* shot = cli.add_option("--screenshot", screenshot,
                                "Write frame FRAME (default: the last) as a PNG, drawn headless by the software renderer")
                     ->type_name("FILE[@FRAME]");
    auto* sheet = cli.add_option("--contact-sheet", options.contactSheet,
                                 "Write one PNG with a labelled thumbnail of every level in the build list, drawn "
                                 "headless; saved progress is not touched")
                      ->type_name("FILE");
    sheet->excludes(shot);
    std::optional<std::string> ads;
    cli.add_option("--ads", ads,
                   "How the simulated host answers ad requests: fill (after a short delay), fail, none (no host), "
                   "or instant (at once; the headless default)")
        ->type_name("fill|fail|none|instant");
    cli.add_option("--channel", options.channel,
                   "Behave as the build for this store channel (remembered; default OTHER)")
        ->type_name("OPPO|VIVO|TOUTIAO|MI|TAPTAP|HUAWEI|HYKB|OTHER");
    cli.add_option("--page", options.page, "Open the starting scene on this page (e.g. SettingPage), to look at it")
        ->type_name("NAME");
    std::optional<std::string> language;
    cli.add_option("--lang", language, "Show the game in Chinese (zh) or English (en); remembered")->type_name("zh|en");
    cli.add_option("--config-url", options.configUrl,
                   "Fetch the remote settings from this http(s) address (default: none, the game stays offline)")
        ->type_name("URL");
    cli.add_option("--trace-store", options.traceStore,
                   "Append a JSON line to FILE before and after every save-store flush (durability checks)")
        ->type_name("FILE");
    // CallForHelp derives from ParseError, so its handler has to come first; the other way round,
    // --help would be reported as a bad argument with code 2.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        return {std::nullopt, 0};
    } catch (const CLI::ParseError& failure) {
        std::cerr << "emberfrost: " << failure.what() << " (see --help)\n";
        return {std::nullopt, 2};
    }
    if (frames) {
        // Zero is accepted here; the screenshot branch below refuses it for itself.
        options.frames = wholeNumber(*frames);
        if (!options.frames) {
            std::cerr << "emberfrost: --frames expects a whole number of frames, got '" << *frames << "'\n";
            return {std::nullopt, 2};
        }
    }
    if (ads) {
        // Without --ads the field stays unset, which leaves the choice to chooseAdsMode at
        // startup.
        options.ads = packages::parseAdsMode(*ads);
        if (!options.ads) {
            std::cerr << "emberfrost: --ads expects fill, fail, none or instant, got '" << *ads << "'\n";
            return {std::nullopt, 2};
        }
    }
    // chooseChannel stores the flag's value without looking at it again, so an unknown name has to
    // be stopped here before it is remembered for later runs.
    if (options.channel && !game::SDKManager::isChannel(*options.channel)) {
        std::cerr << "emberfrost: --channel expects OPPO, VIVO, TOUTIAO, MI, TAPTAP, HUAWEI, HYKB or OTHER (in capitals), got '"
                  << *options.channel << "'\n";
        return {std::nullopt, 2};
    }
    if (language) {
        // The short codes become the names that Localization::setLanguage is given.
        if (*language == "zh") options.language = "Chinese";
        else if (*language == "en") options.language = "English";
        else {
            std::cerr << "emberfrost: --lang expects zh or en, got '" << *language << "'\n";
            return {std::nullopt, 2};
        }
    }
    if (options.configUrl && !packages::isFetchableUrl(*options.configUrl)) {
        std::cerr << "emberfrost: --config-url expects an http:// or https:// address, got '" << *options.configUrl << "'\n";
        return {std::nullopt, 2};
    }
    // Runs before the headless check at the end because it settles both headless and frames.
    if (screenshot) {
        std::string message;
        if (!splitScreenshot(*screenshot, options, message)) {
            std::cerr << "emberfrost: " << message << "\n";
            return {std::nullopt, 2};
        }
        // A screenshot is drawn without a window; FILE@FRAME alone says how long to run.
        options.headless = true;
        // "a.png@30" alone runs 30 frames. With --frames 100 the run lasts 100 and the picture is
        // still frame 30; "a.png" with --frames 100 leaves the screenshot frame unset, and
        // runApplication then takes frame 100.
        if (!options.frames && options.screenshotFrame) options.frames = options.screenshotFrame;
        if (!options.frames) {
            std::cerr << "emberfrost: --screenshot FILE needs --frames N, or name the frame as FILE@FRAME\n";
            return {std::nullopt, 2};
        }
        // Equal numbers pass, since frame 30 of 30 is the last one drawn.
        if (options.screenshotFrame && *options.screenshotFrame > *options.frames) {
            std::cerr << "emberfrost: --screenshot frame " << *options.screenshotFrame << " comes after the last frame "
                      << *options.frames << "\n";
            return {std::nullopt, 2};
        }
        // Reached by "FILE" with --frames 0: no frame is named, so the comparison above has
        // nothing to test.
        if (*options.frames == 0) {
            std::cerr << "emberfrost: --screenshot needs at least one frame\n";
            return {std::nullopt, 2};
        }
    }
    // Returns before the checks below, so no --frames is needed: writeContactSheet counts its own
    // frames for each level.
    if (options.contactSheet) {
        if (options.contactSheet->empty()) {
            std::cerr << "emberfrost: --contact-sheet expects a file name\n";
            return {std::nullopt, 2};
        }
        if (options.solve || options.level || options.scene) {
            std::cerr << "emberfrost: --contact-sheet draws every level itself; drop --solve, --level and --scene\n";
            return {std::nullopt, 2};
        }
        options.headless = true;
        return {options, 0};
    }
    // A scene's script starts in the menus and drives them into a level with page commands.
    if (options.solve && !options.level && !options.scene) {
        std::cerr << "emberfrost: --solve needs --level NAME or --scene NAME (see --help)\n";
        return {std::nullopt, 2};
    }
    // runApplication tries the solution script before the monkey, so with both flags the monkey
    // would never play; the pair is refused instead.
    if (options.monkey && (!options.level || options.solve)) {
        std::cerr << "emberfrost: --monkey needs --level NAME and no --solve (see --help)\n";
        return {std::nullopt, 2};
    }
    if (options.monkey) options.headless = true;
    if (options.solve) {
        options.headless = true;
        // 60 * 60 * 10 is 36000 frames. It is only a ceiling, as the run ends once the script
        // stops running, and an explicit --frames takes its place.
        if (!options.frames) options.frames = 60LL * 60 * 10;  // ten minutes of play at most
    }
    // Must stay after the steps that imply headless, so that --monkey without --frames is caught
    // too. The windowless loops in runApplication read the frame count without testing that it is
    // set.
    if (options.headless && !options.frames) {
        std::cerr << "emberfrost: --headless needs --frames N (see --help)\n";
        return {std::nullopt, 2};
    }
    return {options, 0};
}

}  // namespace app
