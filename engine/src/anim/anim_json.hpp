#pragma once
// Reading helpers shared by the clip and controller files. A failure throws JsonError with the
// JSON pointer of the offending value; the parser turns it into "<file>: <pointer>: <reason>".
#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine::anim_detail {

using nlohmann::json;

struct JsonError {
    std::string pointer;
    std::string reason;
};

/// Parses `text`; false with `error` naming the file and the byte where it broke.
bool parseDocument(std::string_view fileName, std::string_view text, json& document, std::string& error);

/// "<file>: <pointer>: <reason>", the root written as "/".
std::string formatError(std::string_view fileName, const JsonError& failure);

std::string child(const std::string& pointer, std::string_view key);
std::string child(const std::string& pointer, std::size_t index);

/// Refuses keys outside `allowed`, so a misspelt key is reported rather than ignored.
void expectObject(const json& value, const std::string& pointer, std::initializer_list<std::string_view> allowed);
const json& requireArray(const json& object, std::string_view key, const std::string& pointer);
/// The array under `key`, or null when the key is absent.
const json* optionalArray(const json& object, std::string_view key, const std::string& pointer);

std::string requireString(const json& object, std::string_view key, const std::string& pointer);
std::string optionalString(const json& object, std::string_view key, const std::string& pointer,
                           std::string fallback);
/// A finite number; `minimum` bounds it from below.
double requireNumber(const json& object, std::string_view key, const std::string& pointer,
                     double minimum = -1e300);
double optionalNumber(const json& object, std::string_view key, const std::string& pointer, double fallback,
                      double minimum = -1e300);
bool optionalBool(const json& object, std::string_view key, const std::string& pointer, bool fallback);

}  // namespace engine::anim_detail
