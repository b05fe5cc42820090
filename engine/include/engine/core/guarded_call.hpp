#pragma once
// Runs one call into a component so that an exception escaping it is logged (with the
// component's type, the step and the object) and the caller goes on with the others.
#include <exception>

namespace engine {

class Component;

namespace detail {
void reportComponentFailure(const Component& component, const char* step, const char* what);
}

template <typename Call>
void callGuarded(Component& component, const char* step, Call&& call) {
    try {
        call();
    } catch (const std::exception& failure) {
        detail::reportComponentFailure(component, step, failure.what());
    } catch (...) {
        detail::reportComponentFailure(component, step, nullptr);
    }
}

}  // namespace engine
