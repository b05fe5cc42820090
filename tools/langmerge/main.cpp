// langmerge: merges translation fragments into the shipped table.
// Usage: langmerge -o OUTPUT FRAGMENT.xml...
// On any fault it prints every "file:line: message" to stderr, leaves OUTPUT as it was, and
// exits with status 1 so the build stops there.
#include "game/localization/language_fragments.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    std::string output;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "-o" && i + 1 < argc) output = argv[++i];
        else inputs.push_back(argument);
    }
    if (output.empty()) {
        std::cerr << "usage: langmerge -o OUTPUT FRAGMENT.xml...\n";
        return 2;
    }

    std::vector<game::LanguageFragment> fragments;
    for (const std::string& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        if (!in) {
            std::cerr << input << ":1: cannot open the fragment\n";
            return 1;
        }
        std::ostringstream text;
        text << in.rdbuf();
        fragments.push_back({input, text.str()});
    }

    const game::LanguageMergeResult result = game::mergeLanguageFragments(fragments);
    for (const std::string& error : result.errors) std::cerr << error << '\n';
    if (!result.errors.empty()) return 1;

    // Written beside the target and renamed over it, so a failed write never leaves half a table.
    std::error_code code;
    fs::create_directories(fs::path(output).parent_path(), code);
    const std::string temporary = output + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << result.xml;
        if (!out.flush()) {
            std::cerr << output << ": cannot write the table\n";
            return 1;
        }
    }
    fs::rename(temporary, output, code);
    if (code) {
        std::cerr << output << ": cannot replace the table: " << code.message() << '\n';
        return 1;
    }
    std::cout << "langmerge: " << result.rowCount << " rows from " << fragments.size() << " fragments into " << output << '\n';
    return 0;
}
