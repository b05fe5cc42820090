/*
 * Registering a field turns a member pointer into a named entry with type-erased callbacks: the
 * member's type picks a FieldCodec at compile time, its read converts the JSON value, and its
 * remap, where the codec has one, re-points references after a copy. The list codec hands its
 * items to the item type's codec, so a list of references reads and remaps like a single one. The
 * readers defined inline assign the target only once the value is accepted, so a false return
 * leaves the field as it was and puts the reason in `error`.
 */
#pragma once
// Readers that turn scene-file JSON into component field values, and the definition of
// TypeBuilder::field. Included by registration files. A layer with its own value type adds a
// FieldCodec specialisation next to that type.
#include "engine/core/game_object.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
// A non-number leaves `out` untouched, but a non-finite value is already stored in it when false
// comes back, so pass a scratch variable and use it only on true.
inline bool readNumber(const nlohmann::json& value, double& out) {
    if (!value.is_number()) return false;
    out = value.get<double>();
    return std::isfinite(out);
}
}  // namespace detail

template <>
struct FieldCodec<bool> {
    static bool read(const nlohmann::json& value, bool& out, FieldContext&, std::string& error) {
        if (value.is_boolean()) {
            out = value.get<bool>();
            return true;
        }
        // Any non-zero integer counts as true, so 7 does too; 1.0 is a floating-point number in
        // JSON terms and is refused.
        if (value.is_number_integer()) {  // 0/1 as some files write flags
            out = value.get<long long>() != 0;
            return true;
        }
        error = "expected true or false";
        return false;
    }
};

template <typename Integer>
struct FieldCodec<Integer, std::enable_if_t<std::is_integral_v<Integer> && !std::is_same_v<Integer, bool>>> {
    static bool read(const nlohmann::json& value, Integer& out, FieldContext&, std::string& error) {
        double number = 0.0;
        // The value is judged as a double, not by its spelling: 3.0 is accepted as 3 and 3.5 fails
        // the floor test. For an 8-bit unsigned field, 256 and -1 fail the range tests. readNumber
        // must run first, since the later tests need a number that was really read.
        if (!detail::readNumber(value, number) || number != std::floor(number) ||
            number < static_cast<double>(std::numeric_limits<Integer>::min()) ||
            number > static_cast<double>(std::numeric_limits<Integer>::max())) {
            error = "expected an integer in range";
            return false;
        }
        out = static_cast<Integer>(number);
        return true;
    }
};

template <typename Real>
struct FieldCodec<Real, std::enable_if_t<std::is_floating_point_v<Real>>> {
    static bool read(const nlohmann::json& value, Real& out, FieldContext&, std::string& error) {
        double number = 0.0;
        if (!detail::readNumber(value, number)) {
            error = "expected a number";
            return false;
        }
        out = static_cast<Real>(number);
        return true;
    }
};

template <>
struct FieldCodec<std::string> {
    static bool read(const nlohmann::json& value, std::string& out, FieldContext&, std::string& error) {
        // Nothing is converted to text: a bare 5 is an error, not "5".
        if (!value.is_string()) {
            error = "expected a text";
            return false;
        }
        out = value.get<std::string>();
        return true;
    }
};

namespace detail {
// [x, y(, z(, w))] or {"x":..,"y":..}: fills `count` floats.
inline bool readFloats(const nlohmann::json& value, std::span<float> out, std::span<const char* const> names,
                       std::size_t required) {
    // Slots past the end of a short array keep what the caller put there. The upper bound also
    // keeps the writes to `out` inside the span.
    if (value.is_array()) {
        if (value.size() < required || value.size() > out.size()) return false;
        for (std::size_t i = 0; i < value.size(); ++i) {
            double number = 0.0;
            // A failure here can leave earlier slots overwritten, so callers pass a local copy and
            // discard it on false.
            if (!readNumber(value[i], number)) return false;
            out[i] = static_cast<float>(number);
        }
        return true;
    }
    // `required` applies to arrays only; an object may name just the parts it changes. `names`
    // needs at least as many entries as `out`, and unknown keys are ignored.
    if (value.is_object()) {
        std::size_t found = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            auto item = value.find(names[i]);
            if (item == value.end()) continue;
            double number = 0.0;
            if (!readNumber(*item, number)) return false;
            out[i] = static_cast<float>(number);
            ++found;
        }
        // An object with none of the known keys, such as {}, is refused instead of passing as a
        // value that changes nothing.
        return found >= 1;
    }
    return false;
}
}  // namespace detail

template <>
struct FieldCodec<Vec2> {
    static bool read(const nlohmann::json& value, Vec2& out, FieldContext&, std::string& error) {
        // Starting from the current value lets a partial object keep the rest: {"y": 5} read over
        // (1, 2) gives (1, 5).
        float parts[2] = {out.x, out.y};
        static constexpr const char* kNames[] = {"x", "y"};
        if (!detail::readFloats(value, parts, kNames, 2)) {
            error = "expected [x, y]";
            return false;
        }
        out = {parts[0], parts[1]};
        return true;
    }
};

template <>
struct FieldCodec<Vec3> {
    static bool read(const nlohmann::json& value, Vec3& out, FieldContext&, std::string& error) {
        float parts[3] = {out.x, out.y, out.z};
        static constexpr const char* kNames[] = {"x", "y", "z"};
        // Two numbers are enough, and z then keeps its current value: [4, 5] read over (1, 2, 3)
        // gives (4, 5, 3).
        if (!detail::readFloats(value, parts, kNames, 2)) {
            error = "expected [x, y] or [x, y, z]";
            return false;
        }
        out = {parts[0], parts[1], parts[2]};
        return true;
    }
};

template <>
struct FieldCodec<Color> {
    /// "#rrggbb", "#rrggbbaa", [r, g, b] or [r, g, b, a] with channels 0..1.
    static bool read(const nlohmann::json& value, Color& out, FieldContext&, std::string& error);
};

template <>
struct FieldCodec<LayerMask> {
    /// An integer bit mask, or a list of layer names.
    static bool read(const nlohmann::json& value, LayerMask& out, FieldContext& context, std::string& error);
};

/// Names for an enumeration in scene files. Specialise with a `static constexpr` array of
/// {name, value} pairs called `names`; without one, enums are read as integers.
template <typename Enum>
struct EnumNames {
    static constexpr std::span<const std::pair<std::string_view, Enum>> names{};
};

template <typename Enum>
struct FieldCodec<Enum, std::enable_if_t<std::is_enum_v<Enum>>> {
    static bool read(const nlohmann::json& value, Enum& out, FieldContext&, std::string& error) {
        if (value.is_string()) {
            // The match is exact, including case, and the first pair wins if a name is listed
            // twice. With no names given the loop is empty, so every text is refused.
            for (const auto& [name, member] : std::span(EnumNames<Enum>::names)) {
                if (name == value.get_ref<const std::string&>()) {
                    out = member;
                    return true;
                }
            }
            error = "unknown value '" + value.get<std::string>() + "'";
            return false;
        }
        // The number is cast without a look at `names`, so it may be one that no enumerator has.
        if (value.is_number_integer()) {
            out = static_cast<Enum>(value.get<long long>());
            return true;
        }
        error = "expected an enumeration name or number";
        return false;
    }
};

template <typename Item>
struct FieldCodec<std::vector<Item>> {
    static bool read(const nlohmann::json& value, std::vector<Item>& out, FieldContext& context, std::string& error) {
        if (!value.is_array()) {
            error = "expected a list";
            return false;
        }
        // Items are read into a fresh list, so a bad item leaves the field's old list whole. A
        // good list replaces the old one, [] empties it, and partial items fall back to a default
        // Item, not to the old element at that index.
        std::vector<Item> items(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!FieldCodec<Item>::read(value[i], items[i], context, error)) {
                // Nested lists stack these prefixes, giving for example "item 2: item 0: expected
                // a number".
                error = "item " + std::to_string(i) + ": " + error;
                return false;
            }
        }
        out = std::move(items);
        return true;
    }
    static void remap(std::vector<Item>& items, const ReferenceRemapper& remapper) {
        // Lists of plain values compile to an empty body, because their item codec has no remap.
        if constexpr (requires(Item& item) { FieldCodec<Item>::remap(item, remapper); }) {
            for (Item& item : items) FieldCodec<Item>::remap(item, remapper);
        }
    }
};

/// References: an object id from the same file (a number or text), or null. A reference to
/// a component type picks that component on the referred object.
template <typename Target>
struct FieldCodec<Ref<Target>> {
    static bool read(const nlohmann::json& value, Ref<Target>& out, FieldContext& context, std::string& error) {
        if (value.is_null()) {
            out = nullptr;
            return true;
        }
        GameObject* object = context.resolveObject(value);
        if (!object) {
            error = "no object with id " + value.dump();
            return false;
        }
        if constexpr (std::is_same_v<Target, GameObject>) {
            out = object;
        } else if constexpr (std::is_same_v<Target, Transform>) {
            // The condition repeats the branch test so that it depends on Target and fails only
            // when a Ref<Transform> field is actually registered.
            static_assert(!std::is_same_v<Target, Transform>, "refer to the GameObject instead");
        } else {
            Target* component = object->getComponent<Target>();
            if (!component) {
                error = "object " + value.dump() + " has no such component";
                return false;
            }
            out = component;
        }
        return true;
    }
    static void remap(Ref<Target>& ref, const ReferenceRemapper& remapper) {
        // An empty reference stays empty and never reaches the remapper.
        if (Target* target = ref.get()) {
            Object* mapped = remapper.map(target);
            // An unchanged target skips the cast. A mapped object that is not a Target, or a null
            // one, makes the reference null.
            ref = mapped == target ? target : dynamic_cast<Target*>(mapped);
        }
    }
};

template <typename T>
template <typename Value, typename Owner>
    requires std::is_base_of_v<Owner, T>
TypeBuilder<T>& TypeBuilder<T>::field(std::string name, Value Owner::*member) {
    ENGINE_ASSERT(!m_type->findField(name), "field registered twice");
    Field entry;
    entry.name = std::move(name);
    entry.read = [member](Component& component, const nlohmann::json& value, FieldContext& context,
                          std::string& error) {
        // The cast is unchecked: the caller must pass a component that really is a T. Casting to T
        // also reaches members inherited from Owner.
        return FieldCodec<Value>::read(value, static_cast<T&>(component).*member, context, error);
    };
    // Set only when the codec has a remap, so fields such as numbers and texts get no remap
    // callback.
    if constexpr (requires(Value& v, const ReferenceRemapper& r) { FieldCodec<Value>::remap(v, r); }) {
        entry.remap = [member](Component& component, const ReferenceRemapper& remapper) {
            FieldCodec<Value>::remap(static_cast<T&>(component).*member, remapper);
        };
    }
    m_type->fields.push_back(std::move(entry));
    return *this;
}

}  // namespace engine
