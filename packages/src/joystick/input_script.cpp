/*
 * Turns text lines into a list of events, each with a frame, an axis and a value. load checks the
 * file and hands its whole text to parse, which goes line by line and stops at the first bad one.
 * Both return nullopt on failure and put a message in error that starts with the file or source
 * name; parse adds the line number. In an accepted script frames do not go backwards, so a player
 * can walk it with one cursor.
 */
#include "packages/joystick/input_script.hpp"

#include <fmt/format.h>

#include <charconv>
#include <fstream>
#include <iterator>
#include <system_error>

namespace packages {
namespace {

// A token as it can be shown in a message: bounded, printable.
std::string shown(std::string_view token) {
    constexpr std::size_t kMaxShown = 32;
    std::string out;
    for (char c : token.substr(0, kMaxShown)) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes outside printable ASCII become '?', so a UTF-8 character of three bytes shows as
        // three marks.
        out.push_back(byte >= 0x20 && byte < 0x7f ? c : '?');
    }
    if (token.size() > kMaxShown) out += "...";
    return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Splits on blanks; returns false when there are more than `max` tokens.
bool tokenize(std::string_view line, std::vector<std::string_view>& tokens, std::size_t max) {
    tokens.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i == line.size()) break;
        std::size_t start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        // The limit is tested only once another token has been found, so three fields followed by
        // blanks still pass with a max of 3.
        if (tokens.size() == max) return false;
        tokens.push_back(line.substr(start, i - start));
    }
    return true;
}

template <typename Number>
bool parseWhole(std::string_view token, Number& out) {
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, out);
    // The whole token must be used up: "12" parses as a frame, but "12x" stops at the x and "1.5"
    // at the dot.
    return ec == std::errc() && ptr == end;
}

}  // namespace

std::optional<InputScript> InputScript::parse(std::string_view text, std::string_view sourceName, std::string& error) {
    std::vector<InputEvent> events;
    std::vector<std::string_view> tokens;
    std::size_t lineNumber = 0;
    std::size_t position = 0;
    auto fail = [&](std::string reason) {
        error = fmt::format("{}:{}: {}", sourceName, lineNumber, reason);
        return std::nullopt;
    };
    // When no newline is left, position becomes size + 1 and ends the loop; text ending in a
    // newline gets one more pass with an empty line.
    while (position <= text.size()) {
        std::size_t newline = text.find('\n', position);
        if (newline == std::string_view::npos) newline = text.size();
        std::string_view line = text.substr(position, newline - position);
        position = newline + 1;
        ++lineNumber;
        // Everything from # on is cut before splitting, so a comment may also follow the three
        // fields.
        if (std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);

        if (!tokenize(line, tokens, 3)) return fail("expected '<frame> <axis> <value>', found more fields");
        if (tokens.empty()) continue;
        if (tokens.size() < 3) return fail("expected '<frame> <axis> <value>'");

        InputEvent event;
        if (!parseWhole(tokens[0], event.frame) || event.frame < 0) {
            return fail(fmt::format("frame must be a whole number from 0, found '{}'", shown(tokens[0])));
        }
        std::optional<Axis> axis = axisFromName(tokens[1]);
        if (!axis) {
            return fail(fmt::format("unknown axis '{}' (expected {}, {} or {})", shown(tokens[1]), kHorizontal,
                                    kVertical, kJump));
        }
        event.axis = *axis;
        // from_chars accepts "nan" and "inf" for a float, so axisAccepts has to turn them away.
        if (!parseWhole(tokens[2], event.value) || !axisAccepts(event.axis, event.value)) {
            return fail(fmt::format("{} takes {}, found '{}'", axisName(event.axis),
                                    event.axis == Axis::Jump ? "0 or 1" : "a number from -1 to 1", shown(tokens[2])));
        }
        // Equal frames are allowed, so several axes can change in the same frame.
        if (!events.empty() && event.frame < events.back().frame) {
            return fail(fmt::format("frame {} comes after frame {}; frames must not go backwards", event.frame,
                                    events.back().frame));
        }
        events.push_back(event);
    }
    return InputScript(std::move(events));
}

std::optional<InputScript> InputScript::load(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = fmt::format("{}: not a readable file", file.string());
        return std::nullopt;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // Checking the size before reading turns an oversized file away before its text takes up
    // memory.
    if (ec || size > kMaxFileBytes) {
        error = fmt::format("{}: {}", file.string(), ec ? ec.message() : "larger than an input script can be");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    if (in.bad() || !in.is_open()) {
        error = fmt::format("{}: cannot be read", file.string());
        return std::nullopt;
    }
    return parse(text, file.string(), error);
}

}  // namespace packages
