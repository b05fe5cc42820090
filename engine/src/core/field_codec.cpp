/*
 * Turns JSON values into colours and layer masks. Both read functions assign out only once the
 * input has been accepted, so on failure the caller keeps its old value and finds a message in
 * error. Layer names are resolved through the FieldContext.
 */
#include "engine/core/field_codec.hpp"

#include <charconv>

namespace engine {
namespace {

bool hexByte(std::string_view text, float& out) {
    unsigned value = 0;
    auto [next, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // from_chars stops at the first non-hex character, so the end check is what rejects "1g". "80"
    // passes and gives 128 / 255, about 0.502.
    if (error != std::errc{} || next != text.data() + text.size()) return false;
    out = static_cast<float>(value) / 255.0f;
    return true;
}

}  // namespace

bool FieldCodec<Color>::read(const nlohmann::json& value, Color& out, FieldContext&, std::string& error) {
    if (value.is_string()) {
        std::string_view text = value.get_ref<const std::string&>();
        if (!text.empty() && text.front() == '#') text.remove_prefix(1);
        Color parsed{};
        if ((text.size() == 6 || text.size() == 8) && hexByte(text.substr(0, 2), parsed.r) &&
            hexByte(text.substr(2, 2), parsed.g) && hexByte(text.substr(4, 2), parsed.b) &&
            (text.size() == 6 || hexByte(text.substr(6, 2), parsed.a))) {
            out = parsed;
            return true;
        }
        error = "expected a colour like #rrggbb or #rrggbbaa";
        return false;
    }
    // Red, green and blue start from the current colour, but alpha starts at 1 rather than at
    // out.a.
    float parts[4] = {out.r, out.g, out.b, 1.0f};
    static constexpr const char* kNames[] = {"r", "g", "b", "a"};
    if (!detail::readFloats(value, parts, kNames, 3)) {
        error = "expected a colour like #rrggbb or [r, g, b, a]";
        return false;
    }
    out = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

bool FieldCodec<LayerMask>::read(const nlohmann::json& value, LayerMask& out, FieldContext& context,
                                 std::string& error) {
    if (value.is_number_unsigned() || value.is_number_integer()) {
        long long bits = value.get<long long>();
        // Signed and unsigned 32-bit spellings are both accepted: -1 passes, and the cast below
        // turns it into 0xFFFFFFFF.
        if (bits < -2147483648LL || bits > 0xFFFFFFFFLL) {
            error = "layer mask out of range";
            return false;
        }
        out.bits = static_cast<std::uint32_t>(bits);
        return true;
    }
    if (value.is_array()) {
        LayerMask mask;
        for (const auto& item : value) {
            // An item that is not a string takes the same negative path as an unknown name, and
            // one bad entry rejects the whole list. An empty list yields a default LayerMask.
            int layer = item.is_string() ? context.layerFromName(item.get_ref<const std::string&>()) : -1;
            if (layer < 0) {
                error = "unknown layer " + item.dump();
                return false;
            }
            mask = mask | LayerMask::of(layer);
        }
        out = mask;
        return true;
    }
    error = "expected a layer mask (number or list of layer names)";
    return false;
}

}  // namespace engine
