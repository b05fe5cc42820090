#pragma once
// The game's event bus: gold/stamina/pet changes and revivals are announced here and counter
// labels, pet displays and panels listen. One class-wide table that survives scene loads (the
// scene changer clears it). Listeners are held weakly: a destroyed listener is skipped and
// dropped, never called.
#include "engine/core/object.hpp"

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {
class Component;
}

namespace game {

// Event names are what logs print; the numbers are the game's event ids.
enum class EventId { UpdateCoin = 0, RevivePlayer = 1 };

std::string_view eventName(EventId id);

/// What a post carries besides its sender.
using EventParameter = std::variant<std::monostate, int, float, std::string>;

class EventBus {
public:
    using Handler = std::function<void(engine::Component* sender, const EventParameter& parameter)>;

    /// The class-wide bus.
    static EventBus& instance();

    /// Adds `method` of `listener` to the event's list. The same pair may be added twice.
    template <typename T>
    void registerListener(EventId id, T* listener, void (T::*method)(engine::Component*, const EventParameter&)) {
        add(id, listener, keyOf(method), [listener, method](engine::Component* sender, const EventParameter& parameter) {
            (listener->*method)(sender, parameter);
        });
    }

    /// Removes one registration of the same method on the same listener. An event with no
    /// list at all logs a warning, unless the last clear took that registration away (a
    /// listener leaving with the scene the clear was made for).
    template <typename T>
    void removeListener(EventId id, T* listener, void (T::*method)(engine::Component*, const EventParameter&)) {
        remove(id, listener, keyOf(method));
    }

    /// Calls every listener registered when the post begins, in order. A listener removed
    /// during the walk is skipped; one that throws is logged and removed; the others still run.
    void post(EventId id, engine::Component* sender, const EventParameter& parameter = {});

    /// Drops every registration (the scene changer, before the next scene loads).
    void clearAllListeners();
    std::size_t listenerCount(EventId id) const;

private:
    struct Listener {
        std::uint64_t serial;
        engine::Ref<engine::Object> owner;
        const engine::Object* ownerAddress;
        std::string methodKey;
        Handler handler;
    };

    template <typename Method>
    static std::string keyOf(Method method) {
        std::string key(sizeof(method), '\0');
        std::memcpy(key.data(), &method, sizeof(method));
        return key;
    }

    void add(EventId id, engine::Object* owner, std::string methodKey, Handler handler);
    void remove(EventId id, const engine::Object* owner, const std::string& methodKey);
    void removeSerial(EventId id, std::uint64_t serial);

    std::map<EventId, std::vector<Listener>> m_listeners;
    /// The registrations the last clear took away, each until its listener removes it.
    struct Cleared {
        EventId id;
        const engine::Object* ownerAddress;
        std::string methodKey;
    };
    std::vector<Cleared> m_cleared;
    std::uint64_t m_nextSerial = 1;
};

}  // namespace game
