#pragma once
// Component types known to scene files, templates and name-based calls. Each type registers
// its data-file name, its fields (read from scene files by the same names) and its named
// operations (button bindings, animation events, Invoke and SendMessage), in one place next
// to the class:
//
//     registry.add<Door>("Door")
//         .field("isOpen", &Door::isOpen)
//         .field("gate", &Door::gate)
//         .operation("Open", &Door::open);
//
// Field readers come from field_codec.hpp, which a registration file includes.
#include "engine/core/assert.hpp"

#include <nlohmann/json_fwd.hpp>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Object;

/// The argument of a named call: none, an int, a float or a text.
using OperationArgument = std::variant<std::monostate, int, float, std::string>;

enum class ArgumentKind { None, Int, Float, Text };

struct Operation {
    std::string name;
    ArgumentKind argument = ArgumentKind::None;
    std::function<void(Component&, const OperationArgument&)> call;
};

/// What a field reader needs from the file being read.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    /// The object a file id refers to, or null when the file has no such object.
    virtual GameObject* resolveObject(const nlohmann::json& id) = 0;
    /// The layer index for a layer name, or -1.
    virtual int layerFromName(std::string_view name) const = 0;
};

/// Maps objects of a template tree to their copies; objects outside the tree map to themselves.
class ReferenceRemapper {
public:
    virtual ~ReferenceRemapper() = default;
    virtual Object* map(Object* original) const = 0;
};

struct Field {
    std::string name;
    /// Reads the JSON value into the component; false with `error` set when it does not fit.
    std::function<bool(Component&, const nlohmann::json&, FieldContext&, std::string& error)> read;
    /// Re-points references after a template copy; empty for fields without references.
    std::function<void(Component&, const ReferenceRemapper&)> remap;
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    /// Lower runs earlier in every per-frame and per-step list.
    int executionOrder = 0;
    /// Null when the type cannot be created from a scene file.
    std::function<std::unique_ptr<Component>()> create;
    /// Null when the type cannot be copied by a template instantiation.
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    std::vector<Field> fields;
    std::vector<Operation> operations;
    /// True for a type used from code without a registration (named after its C++ type).
    bool anonymous = false;

    const Operation* findOperation(std::string_view operationName) const;
    const Field* findField(std::string_view fieldName) const;
};

template <typename Value, typename Enable = void>
struct FieldCodec;  // specialised in field_codec.hpp and by layers with their own value types

template <typename T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : m_type(&type) {}

    TypeBuilder& order(int executionOrder) {
        m_type->executionOrder = executionOrder;
        return *this;
    }

    /// A field read from scene files; its reader is FieldCodec<Value>. The member may belong
    /// to a base class of T.
    template <typename Value, typename Owner>
        requires std::is_base_of_v<Owner, T>
    TypeBuilder& field(std::string name, Value Owner::*member);

    // Named operations; the method may belong to a base class of T.
    template <typename Owner>
        requires std::is_base_of_v<Owner, T>
    TypeBuilder& operation(std::string name, void (Owner::*method)()) {
        return add(std::move(name), ArgumentKind::None,
                   [method](Component& c, const OperationArgument&) { (static_cast<T&>(c).*method)(); });
    }
    template <typename Owner>
        requires std::is_base_of_v<Owner, T>
    TypeBuilder& operation(std::string name, void (Owner::*method)(int)) {
        return add(std::move(name), ArgumentKind::Int, [method](Component& c, const OperationArgument& a) {
            (static_cast<T&>(c).*method)(std::get<int>(a));
        });
    }
    template <typename Owner>
        requires std::is_base_of_v<Owner, T>
    TypeBuilder& operation(std::string name, void (Owner::*method)(float)) {
        return add(std::move(name), ArgumentKind::Float, [method](Component& c, const OperationArgument& a) {
            (static_cast<T&>(c).*method)(std::get<float>(a));
        });
    }
    template <typename Owner>
        requires std::is_base_of_v<Owner, T>
    TypeBuilder& operation(std::string name, void (Owner::*method)(const std::string&)) {
        return add(std::move(name), ArgumentKind::Text, [method](Component& c, const OperationArgument& a) {
            (static_cast<T&>(c).*method)(std::get<std::string>(a));
        });
    }

private:
    template <typename Call>
    TypeBuilder& add(std::string name, ArgumentKind kind, Call call) {
        ENGINE_ASSERT(!m_type->findOperation(name), "operation registered twice");
        m_type->operations.push_back({std::move(name), kind, std::move(call)});
        return *this;
    }

    ComponentType* m_type;
};

class ComponentRegistry {
public:
    /// Registers a type under its file name. A second registration of the same name or type
    /// is a programmer error.
    template <typename T>
    TypeBuilder<T> add(std::string name) {
        ComponentType& type = insert(std::move(name), typeid(T));
        if constexpr (std::is_default_constructible_v<T>) {
            type.create = [] { return std::unique_ptr<Component>(new T()); };
        }
        if constexpr (std::is_copy_constructible_v<T>) {
            type.clone = [](const Component& original) {
                return std::unique_ptr<Component>(new T(static_cast<const T&>(original)));
            };
        }
        return TypeBuilder<T>(type);
    }

    const ComponentType* find(std::string_view name) const;
    const ComponentType* find(std::type_index type) const;

    /// The entry for a C++ type; unregistered types get an anonymous entry on first use, so
    /// a component can be added from code without a registration.
    template <typename T>
    const ComponentType& typeOf() {
        if (const ComponentType* known = find(typeid(T))) return *known;
        ComponentType& type = insertAnonymous(typeid(T));
        if constexpr (std::is_copy_constructible_v<T>) {
            type.clone = [](const Component& original) {
                return std::unique_ptr<Component>(new T(static_cast<const T&>(original)));
            };
        }
        return type;
    }

    std::size_t size() const { return m_types.size(); }

private:
    ComponentType& insert(std::string name, std::type_index type);
    ComponentType& insertAnonymous(std::type_index type);

    std::deque<ComponentType> m_types;  // deque: entries keep their address as types are added
    std::unordered_map<std::string, ComponentType*> m_byName;
    std::unordered_map<std::type_index, ComponentType*> m_byType;
};

/// Calls a named operation, converting the argument where the kinds differ (none becomes 0
/// or "", numbers convert, text is parsed). Returns false and logs a warning when the text
/// does not convert.
bool callOperation(Component& target, const Operation& operation, const OperationArgument& argument);

}  // namespace engine
