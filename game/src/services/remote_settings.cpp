/*
 * Brings up the remote configuration, reads the game's settings from it and starts the ads with
 * them. Start launches two routines that each wait for a flag: one for the defaults being in
 * place, the other for the end of the fetch. Other components take part through listener lists,
 * adding defaults before the fetch and reading their values after it. Downloads run on separate
 * threads and report back on the main thread, where a reference check drops results for a
 * component that is gone. The rest opens the store page, shows a loading panel and turns a
 * downloaded sheet into ad ids.
 */
#include "game/services/remote_settings.hpp"

#include "packages/dispatcher/dispatcher.hpp"
#include "packages/remoteconfig/http_client.hpp"
#include "packages/remoteconfig/remote_config.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/platform/open_url.hpp"
#include "engine/store/key_value_store.hpp"

#include <cctype>

#include <thread>

namespace game {

namespace {

// Percent-encodes byte by byte, so a b becomes a%20b and a character of several UTF-8 bytes
// becomes several escapes. Unsigned bytes are needed both for isalnum and to keep each escape at
// two digits.
std::string escapeQuery(std::string_view value) {
    std::string escaped;
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            escaped += static_cast<char>(c);
        } else {
            escaped += fmt::format("%{:02X}", c);
        }
    }
    return escaped;
}

// Arguments go by reference, so the handlers of OnSetDefault all write into the same map, one
// after another.
template <typename Handlers, typename... Args>
void raise(const Handlers& handlers, Args&... args) {
    const Handlers snapshot = handlers;  // a listener may subscribe others
    for (const auto& handler : snapshot) {
        if (handler) handler(args...);
    }
}

}  // namespace

// Splits text into rows at line feeds and into cells at commas; quotes have no special meaning.
// Reading stops at the first row whose first cell is empty, so a,b then c then ,d then e gives
// just the rows a,b and c.
std::vector<std::vector<std::string>> parseSheet(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        if (c != '\r') clean += c;
    }
    std::vector<std::vector<std::string>> rows;
    std::string_view rest = clean;
    while (true) {
        const auto end = rest.find('\n');
        // On the last line end is npos, and substr then takes all that is left.
        const std::string_view line = rest.substr(0, end);
        std::vector<std::string> cells;
        std::string_view cellsLeft = line;
        while (true) {
            const auto comma = cellsLeft.find(',');
            cells.emplace_back(cellsLeft.substr(0, comma));
            if (comma == std::string_view::npos) break;
            cellsLeft.remove_prefix(comma + 1);
        }
        // Also ends the loop after a trailing line feed, and makes empty text give no rows.
        if (cells.front().empty()) break;
        rows.push_back(std::move(cells));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return rows;
}

void applySheetRow(const std::vector<std::vector<std::string>>& rows, int rowIndex, ApiInfo& info) {
    // The negative test comes first, since the cast would turn -1 into a huge index.
    if (rowIndex < 0 || static_cast<std::size_t>(rowIndex) >= rows.size()) {
        engine::log::warn("API: the sheet has no row {}; the ad ids stay as they are", rowIndex);
        return;
    }
    const std::vector<std::string>& row = rows[static_cast<std::size_t>(rowIndex)];
    // Missing cells read as empty, so a short row clears the ids it does not reach. Column 1 is
    // not used.
    const auto cell = [&row](std::size_t index) { return index < row.size() ? row[index] : std::string(); };
    info.AppName = cell(0);
    info.BannerId = cell(2);
    info.InterstitialId = cell(3);
    info.RewardId = cell(4);
    info.AppId = cell(5);
    info.AdsNetworkId = cell(6);
}

void RemoteSettings::start() {
    if (loadingObj) loadingObj->setActive(false);
    // Both routines only wait on flags, so they can start before the client is set up.
    startRoutine(waitForReady());
    startRoutine(waitForFetch());
    // The client is ready as soon as the game runs: it reads its cache from the store and
    // needs nothing else before the defaults go in.
    if (!IsRemoteConfigInitCompleted) {
        packages::RemoteConfig::instance().loadCache();
        onRemoteConfigInitCompleted();
        // Set after the defaults are in, because waitForReady goes on to read the settings once it
        // sees the flag.
        IsRemoteConfigInitCompleted = true;
    }
}

engine::Routine RemoteSettings::waitForReady() {
    co_await engine::waitUntil([this] { return IsRemoteConfigInitCompleted; });
    // Listeners run before readSettings, so during this call apiInfor does not yet hold the values
    // read below.
    raise(OnRemoteConfigInited);
    readSettings();
}

engine::Routine RemoteSettings::waitForFetch() {
    // The fetch callback in onRemoteConfigInitCompleted sets this flag, after a failure as well as
    // a success.
    co_await engine::waitUntil([this] { return IsRemoteConfigFetchCompleted; });
    raise(OnFetchCompleted);
}

void RemoteSettings::onRemoteConfigInitCompleted() {
    // Our own settings go in first; a listener may add keys of its own or replace this one.
    Defaults defaults{{settingsKey(), AndroidApiInfor.toJson()}};
    raise(OnSetDefault, defaults);
    packages::RemoteConfig& config = packages::RemoteConfig::instance();
    // Done before the fetch, so the client has the defaults to hand whether or not the fetch
    // succeeds.
    config.setDefaults(packages::RemoteConfig::Values(defaults.begin(), defaults.end()));
    if (!IsUseRemoteData) return;
    apiDebug("Fetching data...");
    engine::Ref<RemoteSettings> self(this);
    config.fetch([self](packages::FetchTaskEnd end) {
        if (!self) return;  // the scene went away while the fetch ran
        RemoteSettings& settings = *self;
        // How the task ended is only logged; what happens next depends on lastFetchStatus below.
        switch (end) {
        case packages::FetchTaskEnd::Canceled: settings.apiDebug("Fetch canceled."); break;
        case packages::FetchTaskEnd::Faulted: settings.apiDebug("Fetch encountered an error."); break;
        case packages::FetchTaskEnd::Completed: settings.apiDebug("Fetch completed successfully!"); break;
        }
        packages::RemoteConfig& client = packages::RemoteConfig::instance();
        switch (client.lastFetchStatus()) {
        case packages::LastFetchStatus::Success:
            // Must come before the completed flag, so that OnFetchCompleted listeners such as
            // CrossPromotion::loadMoregame read their values after activation.
            client.activate();
            settings.apiDebug(fmt::format("Remote data loaded and ready (last fetch time {}).", client.lastFetchTime()));
            break;
        case packages::LastFetchStatus::Failure:
            if (client.lastFailureReason() == packages::FetchFailureReason::Throttled) {
                settings.apiDebug("Fetch throttled until " + client.lastFetchTime());
            } else if (client.lastFailureReason() == packages::FetchFailureReason::Error) {
                settings.apiDebug("Fetch failed for unknown reason");
            }
            break;
        case packages::LastFetchStatus::Pending: settings.apiDebug("Latest Fetch call still pending."); break;
        case packages::LastFetchStatus::NoFetchYet: break;
        }
        // Set for every outcome, so a failed fetch still lets the waiting listeners go on with the
        // values the client has.
        settings.IsRemoteConfigFetchCompleted = true;
    });
}

void RemoteSettings::readSettings() {
    std::string text = packages::RemoteConfig::instance().value(settingsKey());
    std::erase(text, '\r');
    apiDebug(text);
    std::string error;
    // The read fails only before it has touched a member, so on error apiInfor is unchanged and
    // the ads still start with it.
    if (!apiInfor.readFrom(std::string_view(text), error)) {
        engine::log::warn("API: {}; the settings stay as they are", error);
    }
    // Each call replaces the manager with a fresh one, which must be initialised after the
    // settings have been read.
    Admob = std::make_shared<AdmobManager>();
    Admob->initAdmob(apiInfor);
}

void RemoteSettings::showFull(const std::function<void(bool)>& onClosed) {
    if (onClosed) onClosed(false);
}

// BundleId may hold a bare package, which gets the prefix put in front, or an address that already
// contains it, which is returned as it is. An empty BundleId gives an empty address, and gotoGame
// then opens nothing.
std::string RemoteSettings::storeAddress() const {
    const std::string& bundle = apiInfor.BundleId;
    if (bundle.empty()) return {};
    return bundle.find(storePagePrefix) == std::string::npos ? storePagePrefix + bundle : bundle;
}

void RemoteSettings::gotoGame() {
    // Set before the store opens, so that the resume on coming back is recognised as our own doing
    // and does not call showFull.
    IsShowingAdsReturn = true;
    const std::string address = storeAddress();
    if (address.empty()) {
        engine::log::warn("API: no store package is set; nothing to open");
        return;
    }
    engine::openUrl(address);
}

// The callback is moved into the routine because the wait outlasts this call.
void RemoteSettings::showLoading(std::function<void()> onClosed) { startRoutine(loadingPanel(std::move(onClosed))); }

engine::Routine RemoteSettings::loadingPanel(std::function<void()> onClosed) {
    if (loadingObj) loadingObj->setActive(true);
    // A negative TimeLoading counts as no wait.
    co_await engine::waitRealSeconds(std::max(0, apiInfor.TimeLoading));
    // Tested again, as the object may have been destroyed during the wait.
    if (loadingObj) loadingObj->setActive(false);
    if (onClosed) onClosed();
}

void RemoteSettings::onApplicationResumed() {
    if (IsShowingAdsReturn) {
        // Cleared on use, so it covers a single resume.
        IsShowingAdsReturn = false;
        return;
    }
    showFull(nullptr);
}

void RemoteSettings::deleteAllPlayerPref() {
    engine::KeyValueStore& store = engine().store();
    // Clears the whole store, including the first-open mark of CrossPromotion, so the next start
    // counts as a first run again.
    store.deleteAll();
    store.flush();
}

// Returns at once and delivers the parsed rows later on the main thread. callBack runs only after
// a successful download: a missing address or a failed request ends with a warning, and a
// destroyed component ends it silently.
void RemoteSettings::getTable(const std::string& id, const std::string& gridId,
                              std::function<void(std::vector<std::vector<std::string>>)> callBack) {
    if (sheetExportAddress.empty()) {
        engine::log::warn("API: no sheet address is set");
        return;
    }
    // Both ids are escaped so that an & or = inside them stays part of the value.
    const std::string url = fmt::format("{}?key={}&usp=sharing&output=csv&id=KEY&gid={}", sheetExportAddress, escapeQuery(id), escapeQuery(gridId));
    engine::Ref<RemoteSettings> self(this);
    // The url is finished before the thread starts, so the thread reads no members; self is tested
    // only back on the main thread.
    std::thread([self, url, callBack = std::move(callBack)]() mutable {
        packages::HttpResponse response = packages::httpGet(url);
        packages::Dispatcher::runOnMainThread([self, response = std::move(response), callBack = std::move(callBack)] {
            if (!self) return;
            if (!response.ok) {
                engine::log::warn("API: the sheet download failed: {}", response.error);
                return;
            }
            self->apiDebug(response.body);
            if (callBack) callBack(parseSheet(response.body));
        });
    }).detach();
}

// Keeps a plain pointer to info, so the caller must keep that object alive until the download has
// been handled. rowIndex is read when the rows arrive, not when the request is made.
void RemoteSettings::loadAdsIdFromSheet(ApiInfo& info) {
    getTable(AndroidSheetId, AndroidGridId, [this, target = &info](std::vector<std::vector<std::string>> rows) {
        applySheetRow(rows, rowIndex, *target);
    });
}

void RemoteSettings::apiDebug(std::string_view content) const {
    if (IsEnableDebug) engine::log::info("{}", content);
}

bool RemoteSettings::isAppInstalled(std::string_view) { return false; }

void registerRemoteSettings(engine::ComponentRegistry& registry) {
    // AndroidApiInfor supplies the defaults, while ApiInfor is the copy that readSettings
    // overwrites and the rest of the class uses.
    registry.add<RemoteSettings>("API")
        .field("loadingObj", &RemoteSettings::loadingObj)
        .field("Prefix", &RemoteSettings::Prefix)
        .field("IsEnableDebug", &RemoteSettings::IsEnableDebug)
        .field("IsUseRemoteData", &RemoteSettings::IsUseRemoteData)
        .field("AndroidApiInfor", &RemoteSettings::AndroidApiInfor)
        .field("IosApiInfor", &RemoteSettings::IosApiInfor)
        .field("ApiInfor", &RemoteSettings::apiInfor)
        .field("storePagePrefix", &RemoteSettings::storePagePrefix)
        .field("sheetExportAddress", &RemoteSettings::sheetExportAddress)
        .field("AndroidSheetId", &RemoteSettings::AndroidSheetId)
        .field("AndroidGridId", &RemoteSettings::AndroidGridId)
        .field("rowIndex", &RemoteSettings::rowIndex)
        .operation("GotoGame", &RemoteSettings::gotoGame)
        .operation("DeleteAllPlayerPref", &RemoteSettings::deleteAllPlayerPref);
}

}  // namespace game
