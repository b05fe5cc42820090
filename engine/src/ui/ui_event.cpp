/*
 * Reads event bindings from JSON and carries them out as messages to game objects. A binding names
 * a target object and an operation, with an optional argument; reading checks all three, remapping
 * redirects the target, and a call resolves the target afresh each time.
 */
#include "engine/ui/ui_event.hpp"

#include "engine/core/field_codec.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

#include <nlohmann/json.hpp>

#include <cmath>

namespace engine {

namespace ui_detail {

void callBinding(const UiBinding& binding, const OperationArgument& eventValue) {
    GameObject* target = binding.target.get();
    if (!target) {
        // A destroyed target is skipped quietly; one never set is a mistake in the file.
        if (!binding.target.wasAssigned()) log::warn("UI: binding '{}' has no target", binding.operation);
        return;
    }
    // The argument written in the binding wins over the value of the event. Without one, an event
    // value of 0.5 is passed on as it is.
    target->sendMessage(binding.operation, binding.hasArgument ? binding.argument : eventValue);
}

bool readBindings(const nlohmann::json& value, std::vector<UiBinding>& out, FieldContext& context,
                  std::string& error) {
    return FieldCodec<std::vector<UiBinding>>::read(value, out, context, error);
}

void remapBindings(std::vector<UiBinding>& bindings, const ReferenceRemapper& remapper) {
    for (UiBinding& binding : bindings) FieldCodec<UiBinding>::remap(binding, remapper);
}

}  // namespace ui_detail

bool FieldCodec<UiBinding>::read(const nlohmann::json& value, UiBinding& out, FieldContext& context,
                                 std::string& error) {
    if (!value.is_object()) {
        error = R"(expected { "target": id, "operation": name, "argument": value })";
        return false;
    }
    // Filled in locally, so a failed read leaves `out` as it was.
    UiBinding binding;
    for (const auto& [key, item] : value.items()) {
        if (key == "target") {
            if (!FieldCodec<Ref<GameObject>>::read(item, binding.target, context, error)) {
                error = "target: " + error;
                return false;
            }
        } else if (key == "operation") {
            if (!item.is_string() || item.get_ref<const std::string&>().empty()) {
                error = "operation: expected a name";
                return false;
            }
            binding.operation = item.get<std::string>();
        } else if (key == "argument") {
            // A null argument counts as none: hasArgument stays false and the value of the event
            // is sent.
            if (item.is_null()) continue;
            binding.hasArgument = true;
            if (item.is_boolean()) {
                // Stored as an integer, so true arrives as 1 and false as 0.
                binding.argument = item.get<bool>() ? 1 : 0;
            } else if (item.is_number_integer()) {
                // Read as 64 bits first, so that 3000000000 is refused instead of being changed by
                // the cast to int.
                long long number = item.get<long long>();
                if (number < INT32_MIN || number > INT32_MAX) {
                    error = "argument: integer out of range";
                    return false;
                }
                binding.argument = static_cast<int>(number);
            } else if (item.is_number()) {
                double number = item.get<double>();
                if (!std::isfinite(number)) {
                    error = "argument: expected a finite number";
                    return false;
                }
                binding.argument = static_cast<float>(number);
            } else if (item.is_string()) {
                binding.argument = item.get<std::string>();
            } else {
                error = "argument: expected a number, a text or true/false";
                return false;
            }
        } else {
            // A misspelt key fails the read instead of being dropped without notice.
            error = "unknown key '" + key + "'";
            return false;
        }
    }
    // Required keys can only be checked after the loop, since they may come in any order or not at
    // all.
    if (!binding.target.wasAssigned()) {
        error = "target: missing";
        return false;
    }
    if (binding.operation.empty()) {
        error = "operation: missing";
        return false;
    }
    out = std::move(binding);
    return true;
}

void FieldCodec<UiBinding>::remap(UiBinding& binding, const ReferenceRemapper& remapper) {
    // The target is the one object reference in a binding; operation and argument need no
    // remapping.
    FieldCodec<Ref<GameObject>>::remap(binding.target, remapper);
}

}  // namespace engine
