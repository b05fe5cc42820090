/*
 * Finds the asset folder and reads text files from it. locateRoot picks the folder, readText reads
 * one file below m_root under a size limit, and loadText turns a bare resource name into a path
 * for readText. Failed reads return an empty optional and put the reason in `error`.
 */
#include "engine/io/resources.hpp"

#include <fstream>
#include <iterator>
#include <system_error>

#ifndef EMBERFROST_SOURCE_ASSETS
#define EMBERFROST_SOURCE_ASSETS ""
#endif

namespace engine {

namespace fs = std::filesystem;

// An override is final: if it is not a folder, the other places are not tried. Otherwise "assets"
// beside the executable wins over the source folder.
std::optional<fs::path> Resources::locateRoot(const std::optional<fs::path>& override, const fs::path& executableDir) {
    std::error_code error;
    if (override) {
        if (fs::is_directory(*override, error)) return fs::absolute(*override, error);
        return std::nullopt;
    }
    fs::path baked = executableDir / "assets";
    if (fs::is_directory(baked, error)) return baked;
    fs::path source = EMBERFROST_SOURCE_ASSETS;
    if (!source.empty() && fs::is_directory(source, error)) return source;
    return std::nullopt;
}

std::optional<std::string> Resources::readText(std::string_view relative, std::string& error) const {
    fs::path relativePath{std::string(relative)};
    if (relativePath.is_absolute()) {
        error = "absolute asset path refused";
        return std::nullopt;
    }
    // The test is per path part, so "a..b.txt" is accepted while "maps/../b.txt" is refused, even
    // though it would stay inside the folder.
    for (const auto& part : relativePath) {
        if (part == "..") {
            error = "asset path leaves the asset folder";
            return std::nullopt;
        }
    }
    fs::path full = m_root / relativePath;
    std::error_code code;
    if (!fs::is_regular_file(full, code)) {
        error = "no such file " + full.string();
        return std::nullopt;
    }
    auto size = fs::file_size(full, code);
    // The size is checked before anything is read, so an oversized file is never loaded into
    // memory.
    if (code || size > kMaxTextBytes) {
        error = code ? "cannot read size of " + full.string() : full.string() + " is too large";
        return std::nullopt;
    }
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        error = "cannot open " + full.string();
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot read " + full.string();
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> Resources::loadText(std::string_view name, std::string& error) const {
    // The order decides between files of the same name: with both intro.json and intro.txt
    // present, "intro" gives the JSON. If that file cannot be read, the later extensions are not
    // tried.
    for (const char* extension : {".json", ".xml", ".txt", ".csv"}) {
        std::string relative = "text/" + std::string(name) + extension;
        std::error_code code;
        if (fs::is_regular_file(m_root / relative, code)) return readText(relative, error);
    }
    error = "no text resource named '" + std::string(name) + "'";
    return std::nullopt;
}

}  // namespace engine
