#pragma once
// The text of a host ad callback: a JSON object with the text members `type`, `param` (the
// position id in decimal) and `msg`, written in that order.
#include <optional>
#include <string>
#include <string_view>

namespace packages {

struct CallBackJson {
    std::string type;
    std::string param;
    std::string msg;

    /// `{"type":"...","param":"...","msg":"..."}`.
    std::string toText() const;
    /// Reads a callback text. Refused, with `error` saying why, unless it is a JSON object whose
    /// `param` is a text; `type` and `msg` may be left out (empty) but must be texts when given.
    /// Other members are ignored.
    static std::optional<CallBackJson> parse(std::string_view text, std::string& error);
};

/// A position id written in decimal: an optional '-' and digits, within 32 bits, nothing else
/// (no spaces, no sign '+', no fraction). Empty otherwise.
std::optional<int> parsePositionId(std::string_view text);

}  // namespace packages
