#pragma once
// Base of everything that lives in a scene (game objects and components) and the weak
// handle `Ref<T>` that game code keeps across frames and across routine suspensions.
#include <cstdint>
#include <memory>
#include <type_traits>

namespace engine {

class Object;

namespace detail {
/// Shared between an object and every Ref to it; the object clears it when it is deleted.
struct LifeToken {
    Object* object = nullptr;
};
}  // namespace detail

/// Identity and life of a scene object. Copying an object (templates clone components)
/// gives the copy a fresh identity: Refs to the original never see the copy.
class Object {
public:
    Object();
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    std::uint64_t instanceId() const { return m_instanceId; }
    /// True once a destroy has been requested; the object still exists until the end of the
    /// frame (or its delay), but receives no further per-frame calls.
    bool destroyRequested() const { return m_destroyRequested; }

    const std::shared_ptr<detail::LifeToken>& lifeToken() const { return m_token; }

protected:
    friend class Engine;
    bool m_destroyRequested = false;

private:
    std::shared_ptr<detail::LifeToken> m_token;
    std::uint64_t m_instanceId;
};

/// A weak handle to a scene object. Reads empty (null) once the object has been destroyed;
/// never dangles. Cheap to copy; holding one does not keep the object alive.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: a null Ref converts like a null pointer
    Ref(T* object) {        // NOLINT: implicit, as handles to objects are passed around freely
        if (object) m_token = object->lifeToken();
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}  // NOLINT: derived-to-base like pointers

    T* get() const {
        if (!m_token || !m_token->object) return nullptr;
        return downcast(m_token->object);
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* other) const { return get() == other; }

    /// True when this handle once pointed at an object (destroyed or not).
    bool wasAssigned() const { return m_token != nullptr; }
    void reset() { m_token.reset(); }

private:
    static T* downcast(Object* object) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<T*>(object);
        } else {
            return dynamic_cast<T*>(object);
        }
    }
    std::shared_ptr<detail::LifeToken> m_token;
};

}  // namespace engine
