#include "command_line.hpp"

#include <CLI/CLI.hpp>

#include <charconv>
#include <iostream>

namespace app {

ParseOutcome parseCommandLine(int argc, const char* const* argv) {
    CLI::App cli{"Ember & Frost: a fire character and an ice character cross seventy levels together."};
    cli.name("emberfrost");
    Options options;
    cli.add_flag("--headless", options.headless, "Run without a window or audio, as fast as the CPU allows");
    cli.add_option("--scene", options.scene, "Start in this scene (by name)")->type_name("NAME");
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
        long long count = -1;
        auto [end, error] = std::from_chars(frames->data(), frames->data() + frames->size(), count);
        if (error != std::errc{} || end != frames->data() + frames->size() || count < 0) {
            std::cerr << "emberfrost: --frames expects a whole number of frames, got '" << *frames << "'\n";
            return {std::nullopt, 2};
        }
        options.frames = count;
    }
    if (options.headless && !options.frames) {
        std::cerr << "emberfrost: --headless needs --frames N (see --help)\n";
        return {std::nullopt, 2};
    }
    return {options, 0};
}

}  // namespace app
