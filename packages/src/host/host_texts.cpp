/*
 * Passes host texts through one replaceable translator and falls back to the source text when none
 * is set or it returns an empty string. Formatting translates the pattern first, then fills in the
 * arguments.
 */
#include "packages/host/host_texts.hpp"

#include <fmt/args.h>
#include <fmt/format.h>

namespace packages {
namespace {

HostTranslator& translator() {
    static HostTranslator current;
    return current;
}

}  // namespace

void setHostTranslator(HostTranslator value) { translator() = std::move(value); }

std::string hostText(std::string_view chinese) {
    if (!translator()) return std::string(chinese);
    std::string text = translator()(chinese);
    return text.empty() ? std::string(chinese) : text;
}

std::string hostTextFormat(std::string_view pattern, const std::vector<std::string>& arguments) {
    const std::string text = hostText(pattern);
    fmt::dynamic_format_arg_store<fmt::format_context> store;
    // Arguments go in as strings, so a numeric spec such as {:d} throws and the unfilled text is
    // returned.
    for (const std::string& argument : arguments) store.push_back(argument);
    try {
        return fmt::vformat(text, store);
    } catch (const fmt::format_error&) {
        return text;
    }
}

}  // namespace packages
