#pragma once
// The desktop host's placeholders, drawn as UI over everything the game shows (a canvas of
// its own, sorted on top, kept across scene loads): each one says plainly that it is an ad
// placeholder, which kind and at which position. Covering placeholders dim the game and
// catch the pointer; the banner, patches and floating icon catch it only on their close
// buttons, so the game's controls under them keep working. The toast never catches it.
#include "packages/host/host_screen.hpp"

#include "engine/core/object.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class Engine;
class GameObject;
class Text;
class UiImage;
}  // namespace engine

namespace packages {

class HostOverlays {
public:
    /// What the placeholders' buttons do.
    struct Actions {
        std::function<void()> closeTop;
        std::function<void(bool leave)> chooseExit;
        std::function<void(AdKind kind, int position)> closePassive;
    };
    /// Above every canvas of the game.
    static constexpr int kSortingOrder = 30000;
    /// Name of the root object in the persistent scene.
    static constexpr const char* kRootName = "HostOverlay";

    HostOverlays(engine::Engine& engine, Actions actions);
    ~HostOverlays();
    HostOverlays(const HostOverlays&) = delete;
    HostOverlays& operator=(const HostOverlays&) = delete;

    /// Builds, updates and removes placeholders so that they show `screen`.
    void sync(const HostScreen& screen);

    engine::GameObject* root() const { return m_root.get(); }
    /// Every text on the placeholders shown now, in drawing order.
    std::vector<std::string> shownTexts() const;
    /// The close button of the placeholder with this id (a dialog's first button), or null.
    engine::Button* closeButton(std::uint64_t id) const;
    /// The exit dialog's buttons, or null when it is not shown.
    engine::Button* exitButton(bool leave) const;

private:
    struct Item {
        std::uint64_t id = 0;
        // What a passive item was built from; it is rebuilt when that changes.
        int position = 0;
        int refreshes = 0;
        int slot = 0;
        int slots = 0;
        int shownSeconds = -1;  // the video countdown as drawn
        engine::Ref<engine::GameObject> object;
        engine::Ref<engine::Button> close;
        engine::Ref<engine::Button> leave;
        engine::Ref<engine::Button> stay;
        engine::Ref<engine::Text> countdown;
        engine::Ref<engine::Text> status;
        engine::Ref<engine::Text> caption;
        engine::Ref<engine::Text> detail;
        engine::Ref<engine::UiImage> ring;
        engine::Ref<engine::UiImage> progress;
        engine::Ref<engine::UiImage> backing;
        engine::Ref<engine::Text> leaveLabel;
        engine::Ref<engine::Text> stayLabel;
        engine::Ref<engine::UiImage> leaveFace;
        engine::Ref<engine::UiImage> stayFace;
        bool completedShown = false;
    };

    void buildModal(Item& item, const ShownModal& modal, const std::string& mode);
    void buildAdCard(Item& item, const ShownModal& modal, const std::string& mode);
    void buildVideo(Item& item, const ShownModal& modal, const std::string& mode);
    void buildExitDialog(Item& item, const ShownModal& modal);
    void buildPrivacyDialog(Item& item, const ShownModal& modal);
    void buildPassive(Item& item, const ShownPassive& passive, int patchIndex, int patchCount);
    void buildToast(Item& item, const std::string& text);
    void updateVideo(Item& item, const ShownModal& modal);
    void updateExitDialog(Item& item, const ShownModal& modal);
    void remove(Item& item);
    /// Makes the ring (true) or disc picture on first use.
    void ensureRoundImage(bool ring);

    engine::Engine* m_engine;
    Actions m_actions;
    engine::Ref<engine::GameObject> m_root;
    engine::Ref<engine::GameObject> m_passiveLayer;
    engine::Ref<engine::GameObject> m_modalLayer;
    engine::Ref<engine::GameObject> m_toastLayer;
    std::vector<Item> m_items;
    bool m_ringMade = false;
    bool m_discMade = false;
    Item m_toast;
    std::string m_toastText;  // what m_toast shows
};

}  // namespace packages
