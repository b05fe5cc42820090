#pragma once
// The remote-configuration client: default values registered by the game, a fetch of a JSON
// object of text values from the settings address on a worker thread, activation of what was
// fetched, and the last good values kept in the save store so that an offline start sees them.
//
// Only the main thread reads or writes the values; the worker hands its result over through
// the dispatcher. Without an address the game runs on its defaults and never opens a socket.
#include "packages/remoteconfig/http_client.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace packages {

/// How a fetch task ended.
enum class FetchTaskEnd { Completed, Faulted, Canceled };
/// What the last fetch did.
enum class LastFetchStatus { NoFetchYet, Success, Failure, Pending };
enum class FetchFailureReason { None, Error, Throttled };

class RemoteConfig {
public:
    using Values = std::map<std::string, std::string, std::less<>>;

    /// The store key the last activated values are kept under.
    static constexpr std::string_view kCacheKey = "RemoteConfig Values";

    static RemoteConfig& instance();
    ~RemoteConfig();

    /// Where to fetch from; nullopt (the default) means defaults only and no network.
    void configure(std::optional<std::string> url, HttpLimits limits = {});
    const std::optional<std::string>& url() const { return m_url; }

    void setDefaults(Values defaults) { m_defaults = std::move(defaults); }

    /// Starts a fetch; `onEnded` runs on the main thread when it ends, however it ends. A
    /// fetch asked for while one runs reports Pending at once and ends when the running one does.
    void fetch(std::function<void(FetchTaskEnd)> onEnded);
    /// Makes the fetched values the active ones and keeps them in the store. False when
    /// nothing new was fetched.
    bool activate();

    /// The active value, else the cached one from an earlier run, else the default; empty
    /// when none exists.
    std::string value(std::string_view key) const;

    LastFetchStatus lastFetchStatus() const { return m_status; }
    FetchFailureReason lastFailureReason() const { return m_failure; }
    /// UTC time of the last successful fetch as "YYYY-MM-DD HH:MM:SS", empty before one.
    const std::string& lastFetchTime() const { return m_lastFetchTime; }
    const std::string& lastError() const { return m_lastError; }

    /// Reads the values cached by an earlier run from the running engine's store.
    void loadCache();
    /// Cancels a running fetch and waits for its thread (at exit; tests).
    void shutdown();
    /// Back to a fresh client (tests).
    void reset();

    /// Parses a fetched body: a JSON object whose members become texts (strings as they are,
    /// other values as JSON). nullopt with `error` set for anything else.
    static std::optional<Values> parseValues(std::string_view body, std::string& error);

private:
    void finish(unsigned generation, HttpResponse response, std::function<void(FetchTaskEnd)> onEnded);

    std::optional<std::string> m_url;
    HttpLimits m_limits;
    Values m_defaults;
    Values m_cached;
    Values m_active;
    std::optional<Values> m_fetched;
    LastFetchStatus m_status = LastFetchStatus::NoFetchYet;
    FetchFailureReason m_failure = FetchFailureReason::None;
    std::string m_lastFetchTime;
    std::string m_lastError;
    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    bool m_running = false;
    std::vector<std::function<void(FetchTaskEnd)>> m_waiting;
    unsigned m_generation = 0;
};

}  // namespace packages
