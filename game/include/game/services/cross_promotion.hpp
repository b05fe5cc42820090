#pragma once
// The publisher's other games: small icons in the menus, each opening its game's store page,
// and one full-screen picture of a featured game. The list comes from the remote settings
// (with a default list in the scene), installed games are left out, and each icon picture is
// fetched once per run. A link without an http(s) scheme names a sprite of the game's own
// assets, so the default list shows offline; pictures on the network are fetched only when
// the remote settings have an address (the game never goes online on its own).
#include "engine/core/component.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class ComponentRegistry;
class GameObject;
class UiImage;
}  // namespace game

namespace game {

struct MoregameInfo {
    std::string GameName;
    std::string IconLink;
    std::string GameLink;
    std::string FullLink;
    bool Feature = false;
    bool operator==(const MoregameInfo&) const = default;
};

struct MoregameList {
    std::vector<MoregameInfo> Moregames;

    /// Reads {"Moregames": [...]}; false (nothing changed) for anything else. Entries that
    /// are not objects are skipped; missing members read as empty.
    bool readFrom(const nlohmann::json& json, std::string& error);
    bool readFrom(std::string_view text, std::string& error);
    std::string toJson() const;
};

class PromotionIcon;
class FeaturedGamePanel;

class CrossPromotion : public engine::Component {
public:
    static constexpr std::string_view kRemoteKey = "moregameInfor_android";
    static constexpr std::string_view kFirstOpenKey = "FirstOpen";

    // Scene settings.
    MoregameList AndroidMoregameInfors;
    MoregameList IosMoregameInfors;
    engine::Ref<engine::GameObject> panelTemplate;  // holds a FeaturedGamePanel
    std::string storePagePrefix = "https://store.emberfrost.game/app/";

    static inline bool IsMoregameLoaded = false;

    static CrossPromotion* instance();

    void awake() override;
    void onDestroy() override;

    /// Gives `icon` its game and picture.
    void getGame(PromotionIcon& icon);
    /// Opens the store page of the game of an icon or of the featured panel.
    void onClick(const MoregameInfo& game);
    /// Shows the featured panel at most once per load and never on the first run; without a
    /// featured picture `callBack` runs at once instead.
    void showMoregameFull(const std::function<void()>& callBack);
    /// The package id of a store address (the address without the store page prefix).
    std::string getPackage(std::string_view link) const;

    /// Reads the list from the remote settings (after their fetch has ended).
    void loadMoregame();
    /// Adds the default list to the remote settings' defaults.
    void initDefaultMoregame(std::map<std::string, std::string, std::less<>>& defaults) const;

    const std::vector<MoregameInfo>& canUse() const { return m_canUse; }
    const std::vector<MoregameInfo>& used() const { return m_used; }
    const std::optional<MoregameInfo>& featureItem() const { return m_featureItem; }
    bool openFirstTime() const { return m_openFirstTime; }
    const std::string& featureImage() const { return m_featureImage; }
    bool fullMoregameShowed() const { return m_fullShowed; }

    /// Fetches a picture by link and hands its image name to `done` on the main thread
    /// (empty on failure). Sprite names are answered at once.
    static void fetchPicture(const std::string& link, const std::string& imageName, std::function<void(std::string)> done);

private:
    MoregameList m_list;
    std::vector<MoregameInfo> m_canUse;
    std::vector<MoregameInfo> m_used;
    std::optional<MoregameInfo> m_featureItem;
    std::map<std::string, std::string, std::less<>> m_loaded;  // package id -> image name
    std::string m_featureImage;
    bool m_fullShowed = false;
    bool m_openFirstTime = false;
    bool m_subscribed = false;
};

/// A menu icon showing one of the publisher's games. Each time it is shown again it asks for
/// a game (a featured icon gets the featured game again).
class PromotionIcon : public engine::Component {
public:
    bool UseNativeSize = false;
    bool IsFeature = false;
    engine::Ref<engine::UiImage> IconView;

    std::optional<MoregameInfo> Infor;
    bool IsLoading = false;

    void onEnable() override;
    void onClick();
    /// Shows the picture and stops loading.
    void applyMoregameInfor(const std::string& imageName);

private:
    engine::Routine askWhenLoaded();
    bool m_inited = false;
};

/// The full-screen panel of the featured game.
class FeaturedGamePanel : public engine::Component {
public:
    engine::Ref<engine::UiImage> Img;
    std::optional<MoregameInfo> Infor;

    void buttonCloseClick();
    void buttonDownloadClick();
    void showMoregame(const std::string& imageName);
};

/// Reads the cross-promotion sheet: rows after the header with a name become games (name,
/// store link, icon link with ".png" added when it has none, featured flag, full picture).
MoregameList moregamesFromSheet(const std::vector<std::vector<std::string>>& rows);

void registerCrossPromotion(engine::ComponentRegistry& registry);

}  // namespace game

namespace engine {
template <>
struct FieldCodec<game::MoregameList> {
    static bool read(const nlohmann::json& value, game::MoregameList& out, FieldContext&, std::string& error) {
        return out.readFrom(value, error);
    }
};
}  // namespace engine
