/*
 * Chooses other games to promote and hands them to icons and to a full-size panel. A single
 * CrossPromotion adds its built-in list to the remote defaults, and when the fetch has ended it
 * reads the list, sets one featured game aside and shuffles the rest. Icons wait for that moment,
 * then each asks for a game and its picture. Pictures from the network are downloaded on a
 * separate thread and delivered on the main thread. They travel as image names, where an empty
 * name means there is no picture.
 */
#include "game/services/cross_promotion.hpp"

#include "game/services/remote_settings.hpp"

#include "packages/dispatcher/dispatcher.hpp"
#include "packages/remoteconfig/http_client.hpp"
#include "packages/remoteconfig/remote_config.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/registry.hpp"
#include "engine/platform/open_url.hpp"
#include "engine/render/image_decode.hpp"
#include "engine/render/render_system.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_image.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <thread>

namespace game {

namespace {

// Set by the first CrossPromotion to awake and cleared when that same one is destroyed.
engine::Ref<CrossPromotion> g_instance;

// A missing or non-text member reads as empty, so one bad field does not cost the whole entry.
std::string textMember(const nlohmann::json& entry, const char* name) {
    const auto found = entry.find(name);
    return found != entry.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The test is case-sensitive; a link that fails it is taken as the name of a local sprite.
bool isNetworkLink(std::string_view link) { return link.starts_with("http://") || link.starts_with("https://"); }

}  // namespace

bool MoregameList::readFrom(const nlohmann::json& json, std::string& error) {
    if (!json.is_object() || !json.contains("Moregames") || !json["Moregames"].is_array()) {
        error = "the list is not an object with a Moregames list";
        return false;
    }
    // Collected apart, so Moregames changes only once the list as a whole has been accepted.
    // Entries that are not objects are skipped.
    std::vector<MoregameInfo> games;
    for (const nlohmann::json& entry : json["Moregames"]) {
        if (!entry.is_object()) continue;
        MoregameInfo game;
        game.GameName = textMember(entry, "GameName");
        game.IconLink = textMember(entry, "IconLink");
        game.GameLink = textMember(entry, "GameLink");
        game.FullLink = textMember(entry, "FullLink");
        const auto feature = entry.find("Feature");
        // The order matters: the type is checked before get, which would throw on a value that is
        // not a boolean.
        game.Feature = feature != entry.end() && feature->is_boolean() && feature->get<bool>();
        games.push_back(std::move(game));
    }
    Moregames = std::move(games);
    return true;
}

bool MoregameList::readFrom(std::string_view text, std::string& error) {
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        error = "the list is not JSON";
        return false;
    }
    return readFrom(json, error);
}

std::string MoregameList::toJson() const {
    // Made an array explicitly, because an empty list would otherwise be written as null, which
    // readFrom refuses.
    nlohmann::ordered_json games = nlohmann::ordered_json::array();
    for (const MoregameInfo& game : Moregames) {
        // A brace list of pairs that each begin with a string becomes a JSON object, not an array.
        games.push_back({{"GameName", game.GameName},
                         {"IconLink", game.IconLink},
                         {"GameLink", game.GameLink},
                         {"FullLink", game.FullLink},
                         {"Feature", game.Feature}});
    }
    return nlohmann::ordered_json{{"Moregames", games}}.dump();
}

CrossPromotion* CrossPromotion::instance() { return g_instance.get(); }

void CrossPromotion::awake() {
    engine::KeyValueStore& store = engine().store();
    // The mark is stored at once, so m_openFirstTime holds for the first run only;
    // showMoregameFull shows nothing during that run.
    m_openFirstTime = store.getInt(kFirstOpenKey, 0) == 0;
    if (m_openFirstTime) store.setInt(kFirstOpenKey, 1);
    // A second copy removes itself before it subscribes, so the handlers below are added for the
    // kept instance alone.
    if (g_instance && g_instance.get() != this) {
        engine().destroy(&gameObject());
        return;
    }
    g_instance = this;
    engine::Ref<CrossPromotion> self(this);
    // This must be in place before RemoteSettings::start raises OnSetDefault, or the built-in list
    // would be missing from the defaults. The handler is not removed later, so it tests the
    // reference and does nothing once the component is gone.
    RemoteSettings::OnSetDefault.push_back([self](RemoteSettings::Defaults& defaults) {
        if (self) self->initDefaultMoregame(defaults);
    });
    RemoteSettings::OnFetchCompleted.push_back([self] {
        if (self) self->loadMoregame();
    });
    engine().dontDestroyOnLoad(gameObject());
}

void CrossPromotion::onDestroy() {
    // The test keeps a rejected duplicate from clearing the reference to the live instance.
    if (g_instance.get() == this) g_instance = nullptr;
}

void CrossPromotion::initDefaultMoregame(std::map<std::string, std::string, std::less<>>& defaults) const {
    // Stored as JSON text, the form that loadMoregame parses back.
    defaults[std::string(kRemoteKey)] = AndroidMoregameInfors.toJson();
}

// Cuts the first occurrence of the store prefix out of the link. With the prefix store?id= the
// link store?id=com.a.b gives com.a.b, and a bare com.a.b comes back unchanged. The result also
// serves as the key for loaded pictures and as part of their image names.
std::string CrossPromotion::getPackage(std::string_view link) const {
    std::string package(link);
    if (const auto at = package.find(storePagePrefix); at != std::string::npos) package.erase(at, storePagePrefix.size());
    return package;
}

void CrossPromotion::loadMoregame() {
    std::string text = packages::RemoteConfig::instance().value(kRemoteKey);
    std::erase(text, '\r');
    if (RemoteSettings* settings = RemoteSettings::tryInstance()) settings->apiDebug(text);
    std::string error;
    if (!m_list.readFrom(std::string_view(text), error)) {
        engine::log::warn("MoregameManager: {}; using the default list", error);
        // A failed read leaves m_list as it was, possibly from an earlier load, so the default has
        // to be assigned here.
        m_list = AndroidMoregameInfors;
    }
    m_canUse.clear();
    for (const MoregameInfo& game : m_list.Moregames) {
        if (!RemoteSettings::isAppInstalled(getPackage(game.GameLink))) m_canUse.push_back(game);
    }
    // The first game marked as Feature wins, even without a FullLink. Only if none is marked does
    // the first game with a FullLink take its place.
    auto feature = std::find_if(m_canUse.begin(), m_canUse.end(), [](const MoregameInfo& game) { return game.Feature; });
    if (feature == m_canUse.end()) {
        feature = std::find_if(m_canUse.begin(), m_canUse.end(), [](const MoregameInfo& game) { return !game.FullLink.empty(); });
    }
    m_featureItem.reset();
    if (feature != m_canUse.end()) {
        m_featureItem = *feature;
        // Taken out of the pool so that ordinary icons do not show the featured game as well. The
        // copy above must come first, since erase invalidates the iterator.
        m_canUse.erase(feature);
    }
    // Every entry moves: each swaps with one of those before it.
    engine::Random& random = engine::globalRandom();
    // The upper bound of range is exclusive, as its use in getGame shows. With four games, entry 3
    // swaps with one of 0 to 2, then entry 2 with 0 or 1, and finally entry 1 with 0.
    for (std::size_t n = m_canUse.size(); n >= 2; --n) {
        std::swap(m_canUse[n - 1], m_canUse[static_cast<std::size_t>(random.range(0, static_cast<int>(n) - 1))]);
    }
    // Releases the icons waiting in askWhenLoaded, so it must follow the last change to m_canUse
    // and m_featureItem.
    IsMoregameLoaded = true;

    // A newly loaded list allows the panel to be shown once more.
    m_fullShowed = false;
    if (m_featureItem && !m_featureItem->FullLink.empty()) {
        engine::Ref<CrossPromotion> self(this);
        // Until this picture arrives m_featureImage is not set from here, and showMoregameFull
        // goes by that name to decide whether it has something to show.
        fetchPicture(m_featureItem->FullLink, "promo/full/" + getPackage(m_featureItem->GameLink), [self](std::string image) {
            if (!self || image.empty()) return;
            self->m_featureImage = std::move(image);
            if (RemoteSettings* settings = RemoteSettings::tryInstance()) settings->apiDebug("Moregame full loaded");
        });
    }
}

void CrossPromotion::getGame(PromotionIcon& icon) {
    // A feature icon takes the featured game without using it up; if there is none, it draws from
    // the pool like the others.
    if (icon.IsFeature && m_featureItem) {
        icon.Infor = m_featureItem;
    } else {
        // When the pool has run dry, the game handed out longest ago returns. With A and B given
        // to two icons in that order, a third icon gets A again, and m_used then reads B, A.
        if (m_canUse.empty() && !m_used.empty()) {
            m_canUse.push_back(m_used.front());
            m_used.erase(m_used.begin());
        }
        if (!m_canUse.empty()) {
            const auto pick = static_cast<std::size_t>(engine::globalRandom().range(0, static_cast<int>(m_canUse.size())));
            icon.Infor = m_canUse[pick];
            // Both copies are made before the erase, which shifts the entries behind pick.
            m_used.push_back(m_canUse[pick]);
            m_canUse.erase(m_canUse.begin() + static_cast<std::ptrdiff_t>(pick));
        }
    }
    // Infor can still be unset here when the list held no games.
    if (!icon.Infor || icon.Infor->IconLink.empty()) return;
    // Keeps askWhenLoaded from asking again while the picture is on its way. Each outcome below
    // clears it as long as the icon exists.
    icon.IsLoading = true;
    const std::string package = getPackage(icon.Infor->GameLink);
    // Icons that share a game reuse the registered image without a second download.
    if (const auto loaded = m_loaded.find(package); loaded != m_loaded.end()) {
        icon.applyMoregameInfor(loaded->second);
        return;
    }
    engine::Ref<CrossPromotion> self(this);
    engine::Ref<PromotionIcon> target(&icon);
    fetchPicture(icon.Infor->IconLink, "promo/icon/" + package, [self, target, package](std::string image) {
        if (!target) return;  // the icon went away while its picture came
        if (image.empty()) {
            target->IsLoading = false;
            return;
        }
        // If two icons fetched the same game at once, emplace keeps the entry that came first;
        // both use the same image name.
        if (self) self->m_loaded.emplace(package, image);
        target->applyMoregameInfor(image);
    });
}

// Hands done the image name, or an empty string on failure. For a local sprite or when offline
// done runs before this call returns; for a download it runs later on the main thread, so callers
// must guard whatever they captured.
void CrossPromotion::fetchPicture(const std::string& link, const std::string& imageName, std::function<void(std::string)> done) {
    if (!isNetworkLink(link)) {
        done(link);  // a sprite of our own
        return;
    }
    if (!packages::RemoteConfig::instance().url()) {
        done({});  // offline: no picture from the network
        return;
    }
    // The request blocks its thread, hence a thread of its own. It holds copies, because the
    // caller's strings may be gone before the response arrives.
    std::thread([link, imageName, done = std::move(done)]() mutable {
        packages::HttpResponse response = packages::httpGet(link);
        // Back on the main thread for the render system and for done, which touches components.
        packages::Dispatcher::runOnMainThread([link, imageName, response = std::move(response), done = std::move(done)] {
            std::string error = response.error;
            std::optional<engine::DecodedImage> image;
            if (response.ok) {
                image = engine::decodeImage(std::span(reinterpret_cast<const std::uint8_t*>(response.body.data()), response.body.size()), error);
            }
            engine::Engine* engine = engine::Engine::tryCurrent();
            engine::RenderSystem* render = engine != nullptr ? engine->system<engine::RenderSystem>() : nullptr;
            // The checks run left to right, so setImage is reached only with a decoded picture and
            // a render system. If either is missing, or setImage refuses, done gets the empty
            // name.
            if (!image || render == nullptr || !render->setImage(imageName, image->width, image->height, image->rgba)) {
                engine::log::warn("MoregameManager: no picture from {} ({})", link, error.empty() ? "nothing draws it" : error);
                done({});
                return;
            }
            done(imageName);
        });
    }).detach();
}

void CrossPromotion::onClick(const MoregameInfo& game) {
    // The prefix is stripped and put back, so GameLink may hold a bare package or a full store
    // link.
    engine::openUrl(storePagePrefix + getPackage(game.GameLink));
}

// Shows the featured game at most once per loaded list. callBack runs when the picture or the
// template is missing; once the panel has been made it is not called from here.
void CrossPromotion::showMoregameFull(const std::function<void()>& callBack) {
    if (m_fullShowed || m_openFirstTime) return;
    if (m_featureImage.empty()) {
        if (callBack) callBack();
        return;
    }
    if (!panelTemplate) {
        engine::log::warn("MoregameManager: no panel template for the featured game");
        if (callBack) callBack();
        return;
    }
    engine::GameObject* panel = engine().instantiate(*panelTemplate);
    if (auto* full = panel == nullptr ? nullptr : panel->getComponentInChildren<FeaturedGamePanel>(true)) {
        full->Infor = m_featureItem;
        full->showMoregame(m_featureImage);
    }
    m_fullShowed = true;
}

void PromotionIcon::onEnable() {
    // Hidden until applyMoregameInfor supplies a picture, so no empty or outdated image shows
    // meanwhile.
    if (IconView) IconView->setEnabled(false);
    if (m_inited) {
        startRoutine(askWhenLoaded());
        return;
    }
    m_inited = true;
    startRoutine(askWhenLoaded());
}

engine::Routine PromotionIcon::askWhenLoaded() {
    if (CrossPromotion::instance() == nullptr || IsLoading) co_return;
    co_await engine::waitUntil([] { return CrossPromotion::IsMoregameLoaded; });
    // Looked up afresh, because the manager may have been destroyed during the wait.
    if (CrossPromotion* manager = CrossPromotion::instance()) manager->getGame(*this);
}

void PromotionIcon::onClick() {
    CrossPromotion* manager = CrossPromotion::instance();
    if (manager == nullptr || !Infor) return;  // no game yet: nothing to open
    manager->onClick(*Infor);
}

void PromotionIcon::applyMoregameInfor(const std::string& imageName) {
    // Cleared before the view is tested, so an icon without a view does not stay marked as
    // loading.
    IsLoading = false;
    if (!IconView) return;
    IconView->sprite = imageName;
    IconView->setEnabled(true);
    if (UseNativeSize) {
        if (auto* rect = IconView->gameObject().getComponent<engine::RectTransform>()) {
            // The size is known only for an image the render system already holds; fetchPicture
            // registers a download before it calls done.
            if (auto* render = engine().system<engine::RenderSystem>()) rect->sizeDelta = render->spriteSize(imageName);
        }
    }
}

void FeaturedGamePanel::buttonCloseClick() { engine().destroy(&gameObject()); }

void FeaturedGamePanel::buttonDownloadClick() {
    // Infor is the copy that showMoregameFull put in, so the button does not depend on a later
    // reload of the list.
    if (CrossPromotion* manager = CrossPromotion::instance(); manager != nullptr && Infor) manager->onClick(*Infor);
}

void FeaturedGamePanel::showMoregame(const std::string& imageName) {
    if (!Img) return;
    Img->sprite = imageName;
    Img->setEnabled(true);
}

// Builds a list from sheet rows whose columns are name, game link, icon, feature mark and full
// picture. Row 0 is skipped as the heading, short rows read as if padded with empty cells, and
// rows without a name are left out.
MoregameList moregamesFromSheet(const std::vector<std::vector<std::string>>& rows) {
    MoregameList list;
    for (std::size_t index = 1; index < rows.size(); ++index) {
        const std::vector<std::string>& row = rows[index];
        const auto cell = [&row](std::size_t at) { return at < row.size() ? row[at] : std::string(); };
        if (cell(0).empty()) continue;
        MoregameInfo game;
        game.GameName = cell(0);
        game.GameLink = cell(1);
        game.IconLink = cell(2);
        // An icon given as ball becomes ball.png, while ball.png stays as it is.
        if (game.IconLink.find(".png") == std::string::npos) game.IconLink += ".png";
        std::string feature = cell(3);
        // Lets TRUE, True and true all count. The parameter is unsigned char because tolower is
        // undefined for negative values.
        std::transform(feature.begin(), feature.end(), feature.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        game.Feature = feature == "true";
        game.FullLink = cell(4);
        list.Moregames.push_back(std::move(game));
    }
    return list;
}

void registerCrossPromotion(engine::ComponentRegistry& registry) {
    // The registered names differ from the class names; the log lines above use this one too.
    registry.add<CrossPromotion>("MoregameManager")
        .field("AndroidMoregameInfors", &CrossPromotion::AndroidMoregameInfors)
        .field("IosMoregameInfors", &CrossPromotion::IosMoregameInfors)
        .field("panelTemplate", &CrossPromotion::panelTemplate)
        .field("storePagePrefix", &CrossPromotion::storePagePrefix);
    registry.add<PromotionIcon>("MoregameItemUi")
        .field("UseNativeSize", &PromotionIcon::UseNativeSize)
        .field("IsFeature", &PromotionIcon::IsFeature)
        .field("IconView", &PromotionIcon::IconView)
        .operation("OnClick", &PromotionIcon::onClick);
    registry.add<FeaturedGamePanel>("MoreGameFullManager")
        .field("Img", &FeaturedGamePanel::Img)
        .operation("ButtonCloseClick", &FeaturedGamePanel::buttonCloseClick)
        .operation("ButtonDownloadClick", &FeaturedGamePanel::buttonDownloadClick);
}

}  // namespace game
