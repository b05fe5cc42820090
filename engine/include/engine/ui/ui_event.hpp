#pragma once
// Events of UI widgets (a click, a changed value) with two kinds of receivers:
//   - bindings from scene files, `{ "target": objectId, "operation": "Open", "argument": 3 }`,
//     which call a registered operation on every component of the target object that has it;
//   - listeners added from C++, each tied to an owner object so that a destroyed owner is
//     skipped, never called.
// Bindings run first, then listeners, each in the order added. A template copy keeps the
// bindings (re-pointed into the copy) and drops the listeners.
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/weak_callback.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class GameObject;

struct UiBinding {
    Ref<GameObject> target;
    std::string operation;
    /// Passed to the operation. Without one, the event's own value is passed (a toggle's
    /// state as 0/1, a slider's value), or nothing for events without a value.
    OperationArgument argument;
    bool hasArgument = false;
};

namespace ui_detail {
/// Calls one binding; a binding whose target is gone is skipped. Warns when the target has
/// no component with the operation.
void callBinding(const UiBinding& binding, const OperationArgument& eventValue);

template <typename Value>
OperationArgument toArgument(const Value& value) {
    if constexpr (std::is_same_v<Value, bool>) {
        return OperationArgument(value ? 1 : 0);
    } else if constexpr (std::is_integral_v<Value>) {
        return OperationArgument(static_cast<int>(value));
    } else if constexpr (std::is_floating_point_v<Value>) {
        return OperationArgument(static_cast<float>(value));
    } else {
        return OperationArgument{};
    }
}
}  // namespace ui_detail

template <typename... Args>
class UiEvent {
public:
    std::vector<UiBinding> bindings;

    UiEvent() = default;
    UiEvent(const UiEvent& other) : bindings(other.bindings) {}
    UiEvent& operator=(const UiEvent& other) {
        bindings = other.bindings;
        m_listeners.clear();
        return *this;
    }

    /// Calls `method` on `owner` while the owner lives.
    template <typename T>
    void addListener(T* owner, void (T::*method)(Args...)) {
        m_listeners.push_back(WeakCallback<Args...>::bind(owner, method));
    }
    /// Calls `function` while `owner` lives.
    void addListener(Object* owner, std::function<void(Args...)> function) {
        m_listeners.push_back(WeakCallback<Args...>::bind(owner, std::move(function)));
    }
    void removeListeners(const Object* owner) {
        std::erase_if(m_listeners, [owner](const WeakCallback<Args...>& l) { return l.ownedBy(owner); });
    }
    void removeAllListeners() { m_listeners.clear(); }
    std::size_t listenerCount() const { return m_listeners.size(); }

    void invoke(Args... args) {
        OperationArgument value;
        if constexpr (sizeof...(Args) == 1) value = ui_detail::toArgument(args...);
        // Copies: a receiver may add or remove receivers of this very event.
        if (!bindings.empty()) {
            std::vector<UiBinding> calls = bindings;
            for (const UiBinding& binding : calls) ui_detail::callBinding(binding, value);
        }
        if (!m_listeners.empty()) {
            std::erase_if(m_listeners, [](const WeakCallback<Args...>& l) { return l.expired(); });
            std::vector<WeakCallback<Args...>> calls = m_listeners;
            for (const auto& listener : calls) listener(args...);
        }
    }

private:
    std::vector<WeakCallback<Args...>> m_listeners;
};

/// Scene files give an event as a list of bindings.
template <>
struct FieldCodec<UiBinding> {
    static bool read(const nlohmann::json& value, UiBinding& out, FieldContext& context, std::string& error);
    static void remap(UiBinding& binding, const ReferenceRemapper& remapper);
};

namespace ui_detail {
bool readBindings(const nlohmann::json& value, std::vector<UiBinding>& out, FieldContext& context,
                  std::string& error);
void remapBindings(std::vector<UiBinding>& bindings, const ReferenceRemapper& remapper);
}  // namespace ui_detail

template <typename... Args>
struct FieldCodec<UiEvent<Args...>> {
    static bool read(const nlohmann::json& value, UiEvent<Args...>& out, FieldContext& context, std::string& error) {
        return ui_detail::readBindings(value, out.bindings, context, error);
    }
    static void remap(UiEvent<Args...>& event, const ReferenceRemapper& remapper) {
        ui_detail::remapBindings(event.bindings, remapper);
    }
};

}  // namespace engine
