/*
 * Delivers events to the handlers registered for an EventId, in the order they were added, through
 * one shared bus. Outside callers remove a listener by owner address and method key, while post()
 * tracks listeners by a serial number that is not reused. A listener whose owner is gone, or whose
 * handler throws, is dropped during a post. clearAllListeners() empties the bus but remembers what
 * it took out, so a late remove() from the old scene passes without a warning.
 */
#include "game/core/event_bus.hpp"

#include "engine/core/component.hpp"
#include "engine/core/log.hpp"

#include <algorithm>

namespace game {

std::string_view eventName(EventId id) {
    switch (id) {
    case EventId::UpdateCoin: return "UpdateCoin";
    case EventId::RevivePlayer: return "RevivePlayer";
    }
    return "Unknown";
}

EventBus& EventBus::instance() {
    static EventBus bus;
    return bus;
}

void EventBus::add(EventId id, engine::Object* owner, std::string methodKey, Handler handler) {
    // The owner is stored twice: post() tests one copy to see whether the component still exists,
    // and remove() compares the other as an address. Adding the same owner and key twice gives two
    // entries and two calls per post.
    m_listeners[id].push_back({m_nextSerial++, owner, owner, std::move(methodKey), std::move(handler)});
}

void EventBus::remove(EventId id, const engine::Object* owner, const std::string& methodKey) {
    auto list = m_listeners.find(id);
    if (list == m_listeners.end()) {
        auto cleared = std::find_if(m_cleared.begin(), m_cleared.end(), [&](const Cleared& entry) {
            return entry.id == id && entry.ownerAddress == owner && entry.methodKey == methodKey;
        });
        // The remembered entry is used up here, so a second remove of the same listener warns.
        if (cleared != m_cleared.end()) {
            m_cleared.erase(cleared);  // the clear already removed it
            return;
        }
        engine::log::warn("RemoveListener, event : {}, no listener found", eventName(id));
        return;
    }
    auto& listeners = list->second;
    auto match = std::find_if(listeners.begin(), listeners.end(), [&](const Listener& listener) {
        return listener.ownerAddress == owner && listener.methodKey == methodKey;
    });
    if (match != listeners.end()) listeners.erase(match);
    // An id without listeners has no map entry; post() and remove() read a missing entry as nobody
    // listening.
    if (listeners.empty()) m_listeners.erase(list);
}

void EventBus::removeSerial(EventId id, std::uint64_t serial) {
    auto list = m_listeners.find(id);
    if (list == m_listeners.end()) return;
    std::erase_if(list->second, [serial](const Listener& listener) { return listener.serial == serial; });
    if (list->second.empty()) m_listeners.erase(list);
}

void EventBus::post(EventId id, engine::Component* sender, const EventParameter& parameter) {
    auto list = m_listeners.find(id);
    if (list == m_listeners.end()) {
        engine::log::warn("PostEvent, event : {}, no listener for this event", eventName(id));
        return;
    }
    // Listeners may register, remove or post from inside a call: walk a snapshot of serials
    // and look each one up again before calling it.
    std::vector<std::uint64_t> snapshot;
    snapshot.reserve(list->second.size());
    for (const Listener& listener : list->second) snapshot.push_back(listener.serial);
    for (std::uint64_t serial : snapshot) {
        // Looked up again on each turn because a handler may have erased the list. With a snapshot
        // of 4, 5, 6, if 4 removes 5, then 5 is not found and 6 is still called; a listener added
        // meanwhile gets serial 7 and waits for the next post.
        auto current = m_listeners.find(id);
        if (current == m_listeners.end()) return;
        auto& listeners = current->second;
        auto entry = std::find_if(listeners.begin(), listeners.end(),
                                  [serial](const Listener& listener) { return listener.serial == serial; });
        if (entry == listeners.end()) continue;
        if (!entry->owner) {
            removeSerial(id, serial);  // its component is gone: drop it, never call it
            continue;
        }
        Handler handler = entry->handler;  // a copy: the call may change the list
        try {
            handler(sender, parameter);
        } catch (const std::exception& failure) {
            // Caught per listener, so a throw costs this one its place while the rest of the
            // snapshot is still called.
            engine::log::warn("Error when PostEvent : {}, message : {}", eventName(id), failure.what());
            removeSerial(id, serial);
        }
    }
}

void EventBus::clearAllListeners() {
    // Only the last clear is remembered: by the next one the scene it was made for is gone.
    m_cleared.clear();
    for (const auto& [id, listeners] : m_listeners) {
        for (const Listener& listener : listeners) m_cleared.push_back({id, listener.ownerAddress, listener.methodKey});
    }
    m_listeners.clear();
}

std::size_t EventBus::listenerCount(EventId id) const {
    auto list = m_listeners.find(id);
    return list == m_listeners.end() ? 0 : list->second.size();
}

}  // namespace game
