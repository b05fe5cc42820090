#pragma once
// The game's remote settings and the hooks around them: default values registered with the
// remote-configuration client, the fetch and its activation, the settings read from their
// JSON value, the "ready" and "fetch ended" announcements (the cross-promotion listens), the
// store link, the loading panel and the ad-id sheet reader.
#include "game/core/scene_singleton.hpp"
#include "game/services/admob_manager.hpp"
#include "game/services/api_info.hpp"

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class ComponentRegistry;
class GameObject;
}  // namespace engine

namespace game {

/// Rows of an exported sheet: "\r" removed, lines split at "\n", cells at "," (no quoting),
/// ending before the first line whose first cell is empty.
std::vector<std::vector<std::string>> parseSheet(std::string_view text);
/// Copies the ad ids of sheet row `rowIndex` (row 0 is the header) into `info`: cell 0 app
/// name, 2 banner, 3 interstitial, 4 reward, 5 app id, 6 ad network. A missing row changes
/// nothing; a missing cell reads as "".
void applySheetRow(const std::vector<std::vector<std::string>>& rows, int rowIndex, ApiInfo& info);

class RemoteSettings : public SceneSingleton<RemoteSettings> {
public:
    using Defaults = std::map<std::string, std::string, std::less<>>;

    // Scene settings.
    engine::Ref<engine::GameObject> loadingObj;
    std::string Prefix;
    bool IsEnableDebug = false;
    bool IsUseRemoteData = true;
    ApiInfo AndroidApiInfor;
    ApiInfo IosApiInfor;
    ApiInfo apiInfor;  // the settings in force
    /// The ad service object, created when the settings are read.
    std::shared_ptr<AdmobManager> Admob;
    std::string storePagePrefix = "https://store.emberfrost.game/app/";
    std::string sheetExportAddress;  // the sheet download address; empty: no sheet
    std::string AndroidSheetId;
    std::string AndroidGridId = "0";
    int rowIndex = 1;

    bool IsRemoteConfigInitCompleted = false;
    bool IsRemoteConfigFetchCompleted = false;

    /// Set when the app left for the store through `gotoGame`.
    static inline bool IsShowingAdsReturn = false;
    /// Announcements, run on the main thread. `OnSetDefault` listeners may add defaults.
    static inline std::vector<std::function<void()>> OnRemoteConfigInited;
    static inline std::vector<std::function<void()>> OnFetchCompleted;
    static inline std::vector<std::function<void(Defaults&)>> OnSetDefault;

    /// The store key of the settings' JSON value.
    std::string settingsKey() const { return Prefix + "apiInfor_android"; }

    void start() override;

    /// The remote-configuration client is ready: register the defaults and fetch.
    void onRemoteConfigInitCompleted();
    /// No full-screen ad is shown: `onClosed(false)` at once.
    void showFull(const std::function<void(bool)>& onClosed);
    /// Opens the store page of `apiInfor.BundleId` (a bare package id gets the store prefix).
    void gotoGame();
    /// The address gotoGame opens; empty when no package is set.
    std::string storeAddress() const;
    /// Shows the loading panel for `apiInfor.TimeLoading` seconds of real time.
    void showLoading(std::function<void()> onClosed);
    void onApplicationResumed();
    void deleteAllPlayerPref();
    /// Downloads the ad-id sheet on a worker thread; `callBack` gets its rows on the main
    /// thread (none when the download fails).
    void getTable(const std::string& id, const std::string& gridId, std::function<void(std::vector<std::vector<std::string>>)> callBack);
    void loadAdsIdFromSheet(ApiInfo& info);
    void apiDebug(std::string_view content) const;

    static bool isAndroid() { return true; }
    static bool isIOS() { return false; }
    static bool isAppInstalled(std::string_view bundleId);

private:
    engine::Routine waitForReady();
    engine::Routine waitForFetch();
    engine::Routine loadingPanel(std::function<void()> onClosed);
    void readSettings();
};

void registerRemoteSettings(engine::ComponentRegistry& registry);

}  // namespace game
