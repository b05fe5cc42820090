/*
 * Fetches settings as a JSON object on a worker thread and serves them as text by key. fetch()
 * starts the worker, which posts its response back through the Dispatcher; finish() then runs
 * there, updates the status and calls the waiting callers. Fetched values stay aside until
 * activate() makes them current and saves them for loadCache(). value() looks in the active,
 * cached and default values in that order.
 */
#include "packages/remoteconfig/remote_config.hpp"

#include "packages/dispatcher/dispatcher.hpp"

#include "engine/core/clock.hpp"
#include "engine/core/date_time.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/store/key_value_store.hpp"

#include <nlohmann/json.hpp>

namespace packages {

RemoteConfig& RemoteConfig::instance() {
    static RemoteConfig config;
    return config;
}

RemoteConfig::~RemoteConfig() { shutdown(); }

void RemoteConfig::configure(std::optional<std::string> url, HttpLimits limits) {
    if (url && !isFetchableUrl(*url)) {
        engine::log::warn("RemoteConfig: '{}' is not an http or https address; running on defaults", *url);
        url.reset();
    }
    m_url = std::move(url);
    m_limits = limits;
}

std::optional<RemoteConfig::Values> RemoteConfig::parseValues(std::string_view body, std::string& error) {
    // With exceptions turned off, bad input yields a discarded value that is tested below.
    const nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
    if (parsed.is_discarded()) {
        error = "the answer is not JSON";
        return std::nullopt;
    }
    if (!parsed.is_object()) {
        error = "the answer is not a JSON object";
        return std::nullopt;
    }
    Values values;
    for (const auto& [key, value] : parsed.items()) {
        // Strings are kept without quotes; other values become their JSON text, so 5 gives "5" and
        // true gives "true".
        values.emplace(key, value.is_string() ? value.get<std::string>() : value.dump());
    }
    return values;
}

void RemoteConfig::fetch(std::function<void(FetchTaskEnd)> onEnded) {
    // Only one fetch runs at a time. A second caller joins it and receives the same result.
    if (m_running) {
        m_status = LastFetchStatus::Pending;
        if (onEnded) m_waiting.push_back(std::move(onEnded));
        return;
    }
    if (!m_url) {
        // Offline: the fetch ends at once, on the next frame like a real one would.
        m_status = LastFetchStatus::Failure;
        m_failure = FetchFailureReason::Error;
        m_lastError = "no settings address";
        if (onEnded) Dispatcher::runOnMainThread([onEnded] { onEnded(FetchTaskEnd::Faulted); });
        return;
    }
    // The last worker may have posted its result but not been joined yet. Assigning over a
    // joinable std::thread would end the program.
    if (m_worker.joinable()) m_worker.join();
    m_running = true;
    // shutdown() leaves this flag set, so without clearing it the new transfer would be cancelled
    // at once.
    m_cancel.store(false, std::memory_order_release);
    const unsigned generation = m_generation;
    // The worker gets its own copies of the address and limits, so the main thread can change the
    // members meanwhile. It still uses m_cancel through this, which is why shutdown() joins it.
    m_worker = std::thread([this, generation, url = *m_url, limits = m_limits, onEnded = std::move(onEnded)]() mutable {
        HttpResponse response = httpGet(url, limits, &m_cancel);
        // Everything the main thread reads is written there, by the posted task.
        Dispatcher::runOnMainThread([this, generation, response = std::move(response), onEnded = std::move(onEnded)]() mutable {
            finish(generation, std::move(response), std::move(onEnded));
        });
    });
}

void RemoteConfig::finish(unsigned generation, HttpResponse response, std::function<void(FetchTaskEnd)> onEnded) {
    // A fetch begun at generation 0 is dropped here once reset() has raised the count to 1, and
    // its callbacks are not called.
    if (generation != m_generation) return;  // the client was reset while this ran
    m_running = false;
    FetchTaskEnd end = FetchTaskEnd::Completed;
    std::optional<Values> values;
    if (response.ok) {
        // A body that cannot be parsed leaves values empty and fills the error, so it ends in the
        // failure branch below.
        values = parseValues(response.body, response.error);
    }
    if (response.cancelled) {
        end = FetchTaskEnd::Canceled;
        m_status = LastFetchStatus::Failure;
        m_failure = FetchFailureReason::Error;
        m_lastError = response.error;
    } else if (values) {
        m_fetched = std::move(values);
        m_status = LastFetchStatus::Success;
        m_failure = FetchFailureReason::None;
        m_lastError.clear();
        if (engine::Engine* engine = engine::Engine::tryCurrent()) m_lastFetchTime = engine->wallClock().nowUtc().toText();
    } else {
        end = FetchTaskEnd::Faulted;
        m_status = LastFetchStatus::Failure;
        m_failure = FetchFailureReason::Error;
        m_lastError = response.error;
        engine::log::warn("RemoteConfig: fetch from {} failed: {}; keeping the current values", m_url.value_or(""), response.error);
    }
    // Taken out before any callback runs, since a callback may call fetch() again and add to
    // m_waiting during the loop.
    std::vector<std::function<void(FetchTaskEnd)>> waiting = std::move(m_waiting);
    m_waiting.clear();
    if (onEnded) onEnded(end);
    for (auto& waiter : waiting) waiter(end);
}

bool RemoteConfig::activate() {
    if (!m_fetched) return false;
    // Replaces the whole active set instead of merging. A key absent from the new values falls
    // back to the cached and then the default ones.
    m_active = std::move(*m_fetched);
    m_fetched.reset();
    if (engine::Engine* engine = engine::Engine::tryCurrent()) {
        nlohmann::json cache = nlohmann::json::object();
        for (const auto& [key, value] : m_active) cache[key] = value;
        engine->store().setString(kCacheKey, cache.dump());
        engine->store().flush();
    }
    return true;
}

std::string RemoteConfig::value(std::string_view key) const {
    for (const Values* values : {&m_active, &m_cached, &m_defaults}) {
        const auto found = values->find(key);
        if (found != values->end()) return found->second;
    }
    return {};
}

void RemoteConfig::loadCache() {
    engine::Engine* engine = engine::Engine::tryCurrent();
    if (engine == nullptr || !engine->store().has(kCacheKey)) return;
    std::string error;
    if (std::optional<Values> cached = parseValues(engine->store().getString(kCacheKey), error)) {
        m_cached = std::move(*cached);
    } else {
        engine::log::warn("RemoteConfig: the cached values are unreadable ({}); using defaults", error);
    }
}

// Blocks until the worker has stopped. The flag is set first so that a running transfer ends early
// instead of using up its timeout.
void RemoteConfig::shutdown() {
    m_cancel.store(true, std::memory_order_release);
    if (m_worker.joinable()) m_worker.join();
    m_running = false;
}

void RemoteConfig::reset() {
    // The worker must be gone before the members it depends on are cleared; raising the generation
    // then voids a result it has already posted.
    shutdown();
    ++m_generation;
    m_url.reset();
    m_limits = {};
    m_defaults.clear();
    m_cached.clear();
    m_active.clear();
    m_fetched.reset();
    m_status = LastFetchStatus::NoFetchYet;
    m_failure = FetchFailureReason::None;
    m_lastFetchTime.clear();
    m_lastError.clear();
    m_waiting.clear();
}

}  // namespace packages
