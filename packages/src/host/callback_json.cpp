/*
 * Converts host callback messages to and from JSON text, and reads position ids. toText and parse
 * agree on three text members, and parsePositionId turns a decimal text such as a bare channel
 * parameter into a number.
 */
#include "packages/host/callback_json.hpp"

#include <nlohmann/json.hpp>

#include <charconv>

namespace packages {

// Each member goes through dump for quoting and escaping, giving for example
// {"type":"reward","param":"3","msg":""}.
std::string CallBackJson::toText() const {
    // Built by hand: nlohmann's object type sorts its keys, and the host writes them in this order.
    nlohmann::json t = type;
    nlohmann::json p = param;
    nlohmann::json m = msg;
    return "{\"type\":" + t.dump() + ",\"param\":" + p.dump() + ",\"msg\":" + m.dump() + "}";
}

std::optional<CallBackJson> CallBackJson::parse(std::string_view text, std::string& error) {
    // The last argument turns exceptions off, so bad input comes back as a discarded value.
    nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) {
        error = "not JSON";
        return std::nullopt;
    }
    if (!value.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    CallBackJson result;
    struct Member {
        const char* name;
        std::string* out;
        bool required;
    };
    // Only "param" must be present; an absent "type" or "msg" stays empty, and unknown members are
    // ignored.
    const Member members[] = {{"type", &result.type, false}, {"param", &result.param, true}, {"msg", &result.msg, false}};
    for (const Member& member : members) {
        auto found = value.find(member.name);
        if (found == value.end()) {
            if (member.required) {
                error = std::string("no '") + member.name + "'";
                return std::nullopt;
            }
            continue;
        }
        if (!found->is_string()) {
            error = std::string("'") + member.name + "' is not a text";
            return std::nullopt;
        }
        *member.out = found->get<std::string>();
    }
    return result;
}

// The whole text must be one int: "12" gives 12 and "-3" gives -3, while "12a", " 12" and an
// overflowing number give nullopt.
std::optional<int> parsePositionId(std::string_view text) {
    if (text.empty() || text.front() == '+') return std::nullopt;
    int value = 0;
    auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (status != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace packages
