#pragma once
// The texts the desktop host's overlays show are written in Chinese, as the host's own
// screens are; the game gives the host a translator so that they follow its language.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace packages {

/// Given a Chinese text, returns the text to show (the Chinese itself when there is none).
using HostTranslator = std::function<std::string(std::string_view chinese)>;

/// Replaces the translator (an empty one shows the Chinese). Main thread only.
void setHostTranslator(HostTranslator translator);

/// `chinese` through the translator.
std::string hostText(std::string_view chinese);
/// `hostText(pattern)` with `{0}`-style arguments filled in; a pattern that does not fit its
/// arguments is shown as it is.
std::string hostTextFormat(std::string_view pattern, const std::vector<std::string>& arguments);

}  // namespace packages
