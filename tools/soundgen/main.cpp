// soundgen: turns a sound recipe (.sound.json) into a 16-bit PCM WAV file.
//
//     soundgen RECIPE -o OUTPUT.wav     render
//     soundgen RECIPE --check           only parse and check the recipe
//
// Exit status: 0 done, 1 the output could not be written, 2 bad arguments or a bad recipe
// (one line on stderr naming the file and the field).
#include "soundgen/recipe.hpp"
#include "soundgen/synth.hpp"
#include "soundgen/wav_writer.hpp"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Recipes are a few kilobytes; anything this large is not one.
constexpr std::uintmax_t kMaxRecipeBytes = 1u << 20;

bool readRecipeText(const fs::path& path, std::string& text, std::string& error) {
    std::error_code code;
    if (!fs::is_regular_file(path, code)) {
        error = path.string() + ": not a readable file";
        return false;
    }
    if (fs::file_size(path, code) > kMaxRecipeBytes) {
        error = path.string() + ": larger than 1 MiB, not a recipe";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (!in) {
        error = path.string() + ": cannot be read";
        return false;
    }
    text = buffer.str();
    return true;
}

// Writes next to the target and renames, so a failed run never leaves a truncated WAV
// that the build would take as up to date.
bool writeAtomically(const fs::path& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    std::error_code code;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), code);
    fs::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            fs::remove(temporary, code);
            error = path.string() + ": cannot be written";
            return false;
        }
    }
    fs::rename(temporary, path, code);
    if (code) {
        fs::remove(temporary, code);
        error = path.string() + ": cannot be written (" + code.message() + ")";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Renders a sound recipe (.sound.json) to a 16-bit PCM WAV file."};
    cli.name("soundgen");
    std::string recipePath;
    std::string outputPath;
    bool checkOnly = false;
    cli.add_option("recipe", recipePath, "The recipe file")->required()->type_name("RECIPE");
    cli.add_option("-o,--output", outputPath, "The WAV file to write")->type_name("FILE");
    cli.add_flag("--check", checkOnly, "Only parse and check the recipe");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        return 0;
    } catch (const CLI::ParseError& failure) {
        std::cerr << "soundgen: " << failure.what() << " (see --help)\n";
        return 2;
    }
    if (!checkOnly && outputPath.empty()) {
        std::cerr << "soundgen: give an output file with -o, or --check (see --help)\n";
        return 2;
    }

    std::string text;
    std::string error;
    if (!readRecipeText(recipePath, text, error)) {
        std::cerr << "soundgen: " << error << "\n";
        return 2;
    }
    std::optional<soundgen::Recipe> recipe = soundgen::parseRecipe(text, recipePath, error);
    if (!recipe) {
        std::cerr << "soundgen: " << error << "\n";
        return 2;
    }
    std::optional<soundgen::Sound> sound = soundgen::render(*recipe, error);
    if (!sound) {
        std::cerr << "soundgen: " << recipePath << ": " << error << "\n";
        return 2;
    }
    if (checkOnly) return 0;
    if (!writeAtomically(outputPath, soundgen::encodeWav(*sound), error)) {
        std::cerr << "soundgen: " << error << "\n";
        return 1;
    }
    return 0;
}
