/*
 * Keeps component types findable by name and by C++ type, and calls their operations with
 * converted arguments. A type may first be entered anonymously and gain its registered name later.
 * Both maps store pointers to entries in m_types, so those entries must keep their addresses as it
 * grows.
 */
#include "engine/core/registry.hpp"

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

#include <charconv>
#include <cxxabi.h>

namespace engine {

const Operation* ComponentType::findOperation(std::string_view operationName) const {
    for (const Operation& candidate : operations) {
        if (candidate.name == operationName) return &candidate;
    }
    return nullptr;
}

const Field* ComponentType::findField(std::string_view fieldName) const {
    for (const Field& candidate : fields) {
        if (candidate.name == fieldName) return &candidate;
    }
    return nullptr;
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
    auto found = m_byName.find(std::string(name));
    return found == m_byName.end() ? nullptr : found->second;
}

const ComponentType* ComponentRegistry::find(std::type_index type) const {
    auto found = m_byType.find(type);
    return found == m_byType.end() ? nullptr : found->second;
}

ComponentType& ComponentRegistry::insert(std::string name, std::type_index type) {
    ENGINE_ASSERT(!m_byName.contains(name), "component type name registered twice");
    auto known = m_byType.find(type);
    ComponentType* entry = nullptr;
    if (known != m_byType.end()) {
        ENGINE_ASSERT(known->second->anonymous, "component type registered twice");
        // An anonymous entry is upgraded in place, so pointers already handed out stay valid and
        // see the new name.
        entry = known->second;
    } else {
        entry = &m_types.emplace_back();
    }
    entry->name = std::move(name);
    entry->type = type;
    entry->anonymous = false;
    // The name parameter has been moved from by now, so the key must come from the entry.
    m_byName[entry->name] = entry;
    m_byType[type] = entry;
    return *entry;
}

// The entry goes into m_byType only, so lookup by name does not find it until insert names it. The
// type must not be known yet, or its existing mapping would be replaced.
ComponentType& ComponentRegistry::insertAnonymous(std::type_index type) {
    ComponentType& entry = m_types.emplace_back();
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    entry.name = status == 0 && readable ? readable : type.name();
    // __cxa_demangle returns a malloc'd buffer that the caller must free; the name was copied
    // above, and freeing null is harmless.
    std::free(readable);
    entry.type = type;
    entry.anonymous = true;
    m_byType[type] = &entry;
    return entry;
}

namespace {

template <typename Number>
bool parseNumber(const std::string& text, Number& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [next, error] = std::from_chars(begin, end, out);
    // The whole text must be consumed: for an int, "12" passes, while "12x", "3.5" and an empty
    // string fail.
    return error == std::errc{} && next == end;
}

}  // namespace

// Converts the argument to the kind the operation declares, then calls it. False means only that a
// text could not be parsed as a number and nothing was called.
bool callOperation(Component& target, const Operation& operation, const OperationArgument& argument) {
    OperationArgument converted;
    switch (operation.argument) {
    case ArgumentKind::None:
        break;
    case ArgumentKind::Int: {
        int value = 0;
        // A float is truncated, so 3.7 becomes 3. An argument holding none of the three types
        // leaves value at 0.
        if (auto* i = std::get_if<int>(&argument)) value = *i;
        else if (auto* f = std::get_if<float>(&argument)) value = static_cast<int>(*f);
        else if (auto* t = std::get_if<std::string>(&argument); t && !parseNumber(*t, value)) {
            log::warn("{}.{}: argument '{}' is not an integer", target.typeName(), operation.name, *t);
            return false;
        }
        converted = value;
        break;
    }
    case ArgumentKind::Float: {
        float value = 0.0f;
        if (auto* i = std::get_if<int>(&argument)) value = static_cast<float>(*i);
        else if (auto* f = std::get_if<float>(&argument)) value = *f;
        else if (auto* t = std::get_if<std::string>(&argument); t && !parseNumber(*t, value)) {
            log::warn("{}.{}: argument '{}' is not a number", target.typeName(), operation.name, *t);
            return false;
        }
        converted = value;
        break;
    }
    case ArgumentKind::Text: {
        std::string value;
        if (auto* i = std::get_if<int>(&argument)) value = std::to_string(*i);
        else if (auto* f = std::get_if<float>(&argument)) value = fmt::format("{}", *f);
        else if (auto* t = std::get_if<std::string>(&argument)) value = *t;
        converted = std::move(value);
        break;
    }
    }
    try {
        operation.call(target, converted);
    } catch (const std::exception& failure) {
        log::error("{}.{} on '{}' threw: {}", target.typeName(), operation.name,
                   target.gameObject().name(), failure.what());
    }
    return true;
}

}  // namespace engine
