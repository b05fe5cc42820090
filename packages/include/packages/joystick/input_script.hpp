#pragma once
// A recorded or hand-written sequence of joystick axis changes, one per line:
//
//     # anything after '#' is a comment
//     <frame> <axis> <value>
//     0   Horizontal 1
//     42  Jump       1
//     44  Jump       0
//
// Frame 0 is the first frame after playback starts; frames never go backwards. An axis keeps
// its value until a later line changes it. Axis names and ranges are those of axis.hpp.
#include "packages/joystick/axis.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace packages {

struct InputEvent {
    std::int64_t frame = 0;
    Axis axis = Axis::Horizontal;
    float value = 0.0f;
    bool operator==(const InputEvent&) const = default;
};

class InputScript {
public:
    /// Files larger than this are refused rather than read.
    static constexpr std::uintmax_t kMaxFileBytes = 16u * 1024u * 1024u;

    InputScript() = default;
    explicit InputScript(std::vector<InputEvent> events) : m_events(std::move(events)) {}

    /// Parses script text. On the first bad line returns nullopt with `error` set to
    /// "<sourceName>:<line>: <reason>"; nothing of the script is kept then.
    static std::optional<InputScript> parse(std::string_view text, std::string_view sourceName, std::string& error);
    /// Reads and parses a file; errors name the file (and the line).
    static std::optional<InputScript> load(const std::filesystem::path& file, std::string& error);

    /// In file order, frames non-decreasing.
    const std::vector<InputEvent>& events() const { return m_events; }

private:
    std::vector<InputEvent> m_events;
};

}  // namespace packages
