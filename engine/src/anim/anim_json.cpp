/*
 * Parses JSON text and reads typed fields out of it, so that bad input ends in an error naming the
 * place. parseDocument reports failure through its return value and `error`, while the field
 * readers throw JsonError with a path built by child, which formatError turns into one line of
 * text. The readers look keys up through member; the require and optional forms differ only in
 * what an absent key does.
 */
#include "anim/anim_json.hpp"

#include <cmath>

namespace engine::anim_detail {

// On failure `document` keeps its old content, because parse throws before the assignment; on
// success `error` is left untouched.
bool parseDocument(std::string_view fileName, std::string_view text, json& document, std::string& error) {
    try {
        document = json::parse(text.begin(), text.end());
        return true;
    } catch (const json::parse_error& failure) {
        // parse_error derives from json::exception, so its handler has to come first or the byte
        // position would be lost.
        error = std::string(fileName) + ": byte " + std::to_string(failure.byte) + ": not valid JSON";
    } catch (const json::exception& failure) {
        // A number too large for a double is refused as out of range, not as a parse error.
        error = std::string(fileName) + ": not valid JSON (" + failure.what() + ")";
    }
    return false;
}

// An empty pointer means the document's root and is shown as "/".
std::string formatError(std::string_view fileName, const JsonError& failure) {
    return std::string(fileName) + ": " + (failure.pointer.empty() ? "/" : failure.pointer) + ": " + failure.reason;
}

// Escapes the key as JSON Pointer does, one character at a time so that no escape is escaped
// again: "a/b~c" under "/x" gives "/x/a~1b~0c".
std::string child(const std::string& pointer, std::string_view key) {
    std::string result = pointer + "/";
    for (char c : key) {
        if (c == '~') result += "~0";
        else if (c == '/') result += "~1";
        else result += c;
    }
    return result;
}

std::string child(const std::string& pointer, std::size_t index) {
    return pointer + "/" + std::to_string(index);
}

// Only refuses keys outside `allowed`; an allowed key that is absent passes here and is left to
// the require readers.
void expectObject(const json& value, const std::string& pointer, std::initializer_list<std::string_view> allowed) {
    if (!value.is_object()) throw JsonError{pointer, "expected an object"};
    for (const auto& [key, item] : value.items()) {
        bool known = false;
        for (std::string_view name : allowed) known = known || key == name;
        if (!known) throw JsonError{child(pointer, key), "unknown key"};
    }
}

namespace {
// Null means the key is absent. A key holding a JSON null is found, so even the optional readers
// refuse it as the wrong type.
const json* member(const json& object, std::string_view key) {
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}
}  // namespace

const json& requireArray(const json& object, std::string_view key, const std::string& pointer) {
    const json* value = member(object, key);
    if (!value) throw JsonError{child(pointer, key), "missing"};
    if (!value->is_array()) throw JsonError{child(pointer, key), "expected a list"};
    return *value;
}

// The result points into `object`; an absent key gives null, an empty list does not.
const json* optionalArray(const json& object, std::string_view key, const std::string& pointer) {
    const json* value = member(object, key);
    if (value && !value->is_array()) throw JsonError{child(pointer, key), "expected a list"};
    return value;
}

std::string requireString(const json& object, std::string_view key, const std::string& pointer) {
    const json* value = member(object, key);
    if (!value) throw JsonError{child(pointer, key), "missing"};
    if (!value->is_string()) throw JsonError{child(pointer, key), "expected a text"};
    return value->get<std::string>();
}

std::string optionalString(const json& object, std::string_view key, const std::string& pointer,
                           std::string fallback) {
    const json* value = member(object, key);
    if (!value) return fallback;
    if (!value->is_string()) throw JsonError{child(pointer, key), "expected a text"};
    return value->get<std::string>();
}

namespace {
double checkedNumber(const json& value, const std::string& pointer, double minimum) {
    if (!value.is_number()) throw JsonError{pointer, "expected a number"};
    double number = value.get<double>();
    // Values end up in floats: anything beyond this is a broken file, not content.
    if (!std::isfinite(number) || std::fabs(number) > 1e30) throw JsonError{pointer, "expected a finite number"};
    // The minimum itself is accepted: with 0, 0 passes and -0.5 is refused.
    if (number < minimum) throw JsonError{pointer, minimum == 0.0 ? "must not be negative" : "out of range"};
    return number;
}
}  // namespace

double requireNumber(const json& object, std::string_view key, const std::string& pointer, double minimum) {
    const json* value = member(object, key);
    if (!value) throw JsonError{child(pointer, key), "missing"};
    return checkedNumber(*value, child(pointer, key), minimum);
}

// The fallback is returned unchecked, so it may lie below `minimum`.
double optionalNumber(const json& object, std::string_view key, const std::string& pointer, double fallback,
                      double minimum) {
    const json* value = member(object, key);
    return value ? checkedNumber(*value, child(pointer, key), minimum) : fallback;
}

bool optionalBool(const json& object, std::string_view key, const std::string& pointer, bool fallback) {
    const json* value = member(object, key);
    if (!value) return fallback;
    if (!value->is_boolean()) throw JsonError{child(pointer, key), "expected true or false"};
    return value->get<bool>();
}

}  // namespace engine::anim_detail
