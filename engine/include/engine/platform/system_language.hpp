#pragma once
// The desktop's language, from the locale environment.
#include <string>
#include <string_view>

namespace engine {

/// The ISO 639 code of the user's language ("zh", "en", "pt", "vi"…), lower case, from the
/// first set of LANGUAGE, LC_ALL, LC_MESSAGES and LANG; empty for the "C"/"POSIX" locale or
/// when none is set.
std::string systemLanguage();

/// The language code of one locale text ("pt_BR.UTF-8" → "pt", "zh_CN:en_US" → "zh").
std::string languageCodeOf(std::string_view locale);

}  // namespace engine
