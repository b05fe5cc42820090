/*
 * Finds the user's language from the environment: systemLanguage() returns the first code that
 * languageCodeOf() can draw from four variables, tried in order, or an empty string.
 */
#include "engine/platform/system_language.hpp"

#include <cctype>
#include <cstdlib>

namespace engine {

std::string languageCodeOf(std::string_view locale) {
    // LANGUAGE may hold a list; the first entry is the preferred one.
    locale = locale.substr(0, locale.find(':'));
    std::string code;
    for (char c : locale) {
        // Stops before territory and encoding: "de_DE.UTF-8" gives "de", "C.UTF-8" gives "c",
        // dropped below.
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (code == "c" || code == "posix") return {};
    return code;
}

std::string systemLanguage() {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') continue;
        std::string code = languageCodeOf(value);
        if (!code.empty()) return code;
    }
    return {};
}

}  // namespace engine
