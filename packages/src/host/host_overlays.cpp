/*
 * Draws placeholder ads, dialogs and toasts over the game from a HostScreen snapshot. sync matches
 * the snapshot against the kept items by id, removes those that are gone, builds the new ones and
 * updates videos, the exit dialog and the toast in place. Clicks do not touch the items: they go
 * out through the Actions callbacks, and their effect shows only when a later snapshot differs.
 * Items refer to objects living in the engine's tree, which may vanish by other hands, so these
 * handles are tested before use.
 */
#include "packages/host/host_overlays.hpp"

#include "packages/host/host_texts.hpp"

#include "engine/core/engine.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_image.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace packages {
namespace {

using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using engine::Vec2;

// ensureRoundImage registers the pictures under these names and paint refers to them, so both
// sides must use the same constant.
constexpr const char* kRingSprite = "host_ring";
constexpr const char* kDiscSprite = "host_disc";

constexpr Color kDim{0.02f, 0.03f, 0.06f, 0.66f};
constexpr Color kCard{0.11f, 0.13f, 0.18f, 0.98f};
constexpr Color kInk{0.08f, 0.09f, 0.12f, 1.0f};       // text on an accent
constexpr Color kPrimary{0.96f, 0.97f, 1.0f, 1.0f};
constexpr Color kSecondary{0.70f, 0.74f, 0.82f, 1.0f};
constexpr Color kButtonDark{0.10f, 0.11f, 0.15f, 0.92f};
constexpr Color kButtonIdle{0.22f, 0.24f, 0.30f, 1.0f};
constexpr Color kWarning{1.0f, 0.80f, 0.55f, 1.0f};
constexpr Color kDone{0.35f, 0.85f, 0.55f, 1.0f};
constexpr Color kDialogAccent{0.42f, 0.60f, 0.95f, 1.0f};

Color accentOf(AdKind kind) {
    switch (kind) {
    case AdKind::Interstitial: return {0.97f, 0.64f, 0.20f, 1.0f};
    case AdKind::Rewarded: return {0.62f, 0.46f, 1.0f, 1.0f};
    case AdKind::Banner: return {0.20f, 0.74f, 0.72f, 1.0f};
    case AdKind::Patch: return {0.94f, 0.40f, 0.56f, 1.0f};
    case AdKind::FloatIcon: return {0.98f, 0.80f, 0.25f, 1.0f};
    }
    // Reached only by a value that matches none of the cases above.
    return kDialogAccent;
}

// A white ring or disc with soft edges, for the video countdown and the floating icon.
std::vector<std::uint8_t> roundImage(int size, float innerFraction) {
    // Starts white and opaque; the loop writes only the alpha byte, which leaves the tint to the
    // colour of the image that uses the picture.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 255);
    const float centre = size * 0.5f;
    // Leaves a pixel of margin so the soft edge still fits in the bitmap: size 128 gives a centre
    // of 64 and an outer radius of 63.
    const float outer = centre - 1.0f;
    const float inner = outer * innerFraction;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Measured from the middle of the pixel, hence the added half.
            float distance = std::hypot(x + 0.5f - centre, y + 0.5f - centre);
            // Coverage falls from 1 to 0 over one pixel at the rim: with an outer radius of 63, a
            // distance of 62.5 gives 1, 63 gives 0.5 and 63.5 gives 0.
            float coverage = std::clamp(outer - distance + 0.5f, 0.0f, 1.0f);
            // A ring is also cut at its inner rim; size 256 with a fraction of 0.82 has radii 127
            // and 104.14. A disc skips this, because the middle pixel of an odd size has distance
            // 0 and would come out half transparent.
            if (innerFraction > 0.0f) coverage = std::min(coverage, std::clamp(distance - inner + 0.5f, 0.0f, 1.0f));
            rgba[(static_cast<std::size_t>(y) * size + x) * 4 + 3] = static_cast<std::uint8_t>(std::lround(coverage * 255.0f));
        }
    }
    return rgba;
}

// Uses the layout an object already has and adds one only if there is none, so callers may
// position a new object either way.
engine::RectTransform& layoutOf(GameObject& object) {
    if (auto* layout = object.getComponent<engine::RectTransform>()) return *layout;
    return object.addComponent<engine::RectTransform>();
}

GameObject& stretched(engine::Engine& engine, GameObject& parent, std::string name) {
    GameObject& object = engine.createObject(std::move(name), &parent);
    layoutOf(object).stretch();
    return object;
}

// Pinned with both anchors and the pivot at `anchor` of the parent.
GameObject& pinned(engine::Engine& engine, GameObject& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size) {
    GameObject& object = engine.createObject(std::move(name), &parent);
    // The offset is measured from the anchor point, with y upwards: anchor {1, 0.5} and position
    // {-18, 0} put the right edge 18 units inside the parent's, so on right and top anchors
    // negative offsets lead inwards.
    layoutOf(object).pin(anchor, position, size);
    return object;
}

// Across the parent's top edge, `height` tall.
GameObject& topBand(engine::Engine& engine, GameObject& parent, std::string name, float height) {
    GameObject& object = engine.createObject(std::move(name), &parent);
    auto& layout = layoutOf(object);
    // Both anchors lie on the top edge and the width offset is 0, so the band follows the parent's
    // width; the pivot at its own top makes the height extend downwards.
    layout.anchorMin = {0.0f, 1.0f};
    layout.anchorMax = {1.0f, 1.0f};
    layout.pivot = {0.5f, 1.0f};
    layout.anchoredPosition = {0.0f, 0.0f};
    layout.sizeDelta = {0.0f, height};
    return object;
}

engine::UiImage& paint(GameObject& object, Color color, bool catchesPointer, const char* sprite = "") {
    auto& image = object.addComponent<engine::UiImage>();
    image.color = color;
    // Covering backdrops and button faces catch the pointer, which keeps clicks from what lies
    // below them. Decoration must not, or it would take clicks meant for something else.
    image.raycastTarget = catchesPointer;
    image.sprite = sprite;
    return image;
}

engine::Text& write(engine::Engine& engine, GameObject& parent, Vec2 anchor, Vec2 position, Vec2 size, std::string value,
                    int fontSize, Color color, TextAnchor alignment = TextAnchor::MiddleCenter) {
    GameObject& object = pinned(engine, parent, "Text", anchor, position, size);
    auto& text = object.addComponent<engine::Text>();
    text.text = std::move(value);
    text.fontSize = fontSize;
    text.color = color;
    text.alignment = alignment;
    // Labels lie on top of button faces, so they must let the pointer through.
    text.raycastTarget = false;
    return text;
}

engine::Button& button(engine::Engine& engine, GameObject& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size,
                       Color face, std::function<void()> onClick) {
    GameObject& object = pinned(engine, parent, std::move(name), anchor, position, size);
    paint(object, face, true);
    auto& widget = object.addComponent<engine::Button>();
    // Keeps the engine's own focus movement away from these buttons; in the exit dialog the
    // highlighted choice comes from the snapshot instead.
    widget.navigation = engine::NavigationMode::None;
    widget.onClick.addListener(&widget, std::move(onClick));
    return widget;
}

engine::Button& crossButton(engine::Engine& engine, GameObject& parent, Vec2 anchor, Vec2 position, float side,
                            std::function<void()> onClick) {
    engine::Button& widget = button(engine, parent, "Close", anchor, position, {side, side}, kButtonDark, std::move(onClick));
    // The glyph scales with the button and the cast truncates: a side of 52 gives font size 34, a
    // side of 30 gives 19.
    write(engine, widget.gameObject(), {0.5f, 0.5f}, {0.0f, 2.0f}, {side, side}, "×", static_cast<int>(side * 0.66f), kPrimary);
    return widget;
}

// The "广告 AD" tag every ad placeholder carries.
void adBadge(engine::Engine& engine, GameObject& parent, Vec2 anchor, Vec2 position, Color accent, Color back = kInk) {
    GameObject& badge = pinned(engine, parent, "Badge", anchor, position, {82.0f, 32.0f});
    paint(badge, back, false);
    write(engine, badge, {0.5f, 0.5f}, {0.0f, 0.0f}, {82.0f, 32.0f}, "广告 AD", 18, accent);
}

std::string placeholderLine(const std::string& mode) { return hostTextFormat("桌面模拟广告（广告模式：{0}）", {mode}); }

void destroyTree(engine::Engine& engine, GameObject* object) {
    // Null is accepted, so callers can pass on a handle whose object is already gone.
    if (!object) return;
    object->setActive(false);  // gone from this frame on, though destroyed at its end
    engine.destroy(object);
}

}  // namespace

HostOverlays::HostOverlays(engine::Engine& engine, Actions actions) : m_engine(&engine), m_actions(std::move(actions)) {
    GameObject& root = engine.createObject(kRootName);
    // The root outlives scene changes, which is why the destructor has to destroy it.
    engine.dontDestroyOnLoad(root);
    auto& canvas = root.addComponent<engine::Canvas>();
    canvas.sortingOrder = kSortingOrder;
    m_root = &root;
    // Drawn in this order: passive placeholders, covering ones, the toast on top.
    m_passiveLayer = &stretched(engine, root, "Host passive");
    m_modalLayer = &stretched(engine, root, "Host covering");
    m_toastLayer = &stretched(engine, root, "Host toast");
}

HostOverlays::~HostOverlays() {
    // Everything built by this class hangs below the root, so destroying the root is enough; it
    // may be gone already.
    if (GameObject* root = m_root.get()) m_engine->destroy(root);
}

void HostOverlays::ensureRoundImage(bool ring) {
    // Each picture is made on first use: most runs never show a video, and the pictures cost
    // a noticeable part of starting a level.
    bool& made = ring ? m_ringMade : m_discMade;
    if (made) return;
    auto* render = m_engine->system<engine::RenderSystem>();
    // The flag is still false here, so without a render system the next build simply tries again.
    if (!render) return;
    made = true;
    const int size = ring ? 256 : 128;
    std::vector<std::uint8_t> pixels = roundImage(size, ring ? 0.82f : 0.0f);
    render->setImage(ring ? kRingSprite : kDiscSprite, size, size, pixels);
}

void HostOverlays::remove(Item& item) {
    destroyTree(*m_engine, item.object.get());
    // Clears the id and all handles together with the object. The erase in sync depends on this,
    // since it decides by whether item.object is empty.
    item = Item{};
}

// Works in a fixed order: stale items go first, then passives, covering placeholders and the toast
// are brought up to date. It can be called repeatedly with the same snapshot, because unchanged
// passives are skipped and existing modals are kept.
void HostOverlays::sync(const HostScreen& screen) {
    if (!m_root) return;  // destroyed with its scene by someone else
    // Drop what is no longer shown.
    std::erase_if(m_items, [&](Item& item) {
        // Items carry no mark of the list they came from, so an id must be unique across modals
        // and passives together.
        bool shown = std::any_of(screen.modals.begin(), screen.modals.end(), [&](const ShownModal& m) { return m.id == item.id; }) ||
                     std::any_of(screen.passives.begin(), screen.passives.end(), [&](const ShownPassive& p) { return p.id == item.id; });
        // An item whose object was destroyed elsewhere is dropped as well; if the snapshot still
        // lists its id, it is built again below.
        if (!shown || !item.object) remove(item);
        return !item.object;
    });
    // May append to m_items, so each loop finishes with its reference before asking for the next
    // one.
    auto itemFor = [&](std::uint64_t id) -> Item& {
        for (Item& item : m_items) {
            if (item.id == id) return item;
        }
        Item& fresh = m_items.emplace_back();
        fresh.id = id;
        return fresh;
    };

    // Patches share the top edge side by side, so the place of each depends on how many there are.
    int patchCount = static_cast<int>(std::count_if(screen.passives.begin(), screen.passives.end(),
                                                    [](const ShownPassive& p) { return p.ad == AdKind::Patch; }));
    int patchIndex = 0;
    for (const ShownPassive& passive : screen.passives) {
        // The other kinds have fixed places and keep index 0.
        int index = passive.ad == AdKind::Patch ? patchIndex++ : 0;
        Item& item = itemFor(passive.id);
        // Passives have no update step: any difference means a full rebuild. The patch count is
        // compared for every kind, so a patch coming or going rebuilds banners and floating icons
        // too.
        if (item.object && item.position == passive.position && item.refreshes == passive.refreshes && item.slot == index &&
            item.slots == patchCount) {
            continue;
        }
        // Only the object is replaced; the item stays in the list with its id, and buildPassive
        // sets the new handles.
        destroyTree(*m_engine, item.object.get());
        item.position = passive.position;
        item.refreshes = passive.refreshes;
        item.slot = index;
        item.slots = patchCount;
        buildPassive(item, passive, index, patchCount);
    }
    for (const ShownModal& modal : screen.modals) {
        Item& item = itemFor(modal.id);
        // A modal is built once and then kept. The updates below also run in the pass that built
        // it, so a new video or exit dialog has its current state from the start.
        if (!item.object) buildModal(item, modal, screen.modeName);
        if (modal.kind == ShownModal::Kind::Ad && modal.ad == AdKind::Rewarded) updateVideo(item, modal);
        if (modal.kind == ShownModal::Kind::ExitDialog) updateExitDialog(item, modal);
    }

    if (!screen.toast) {
        if (m_toast.object) remove(m_toast);
    } else {
        // A changed text rebuilds the pill, while the same text keeps it and only has its fade
        // recomputed from the seconds left.
        if (!m_toast.object || m_toastText != *screen.toast) {
            destroyTree(*m_engine, m_toast.object.get());
            m_toast = Item{};
            m_toastText = *screen.toast;
            buildToast(m_toast, *screen.toast);
        }
        // Fades out over its last moments.
        float alpha = std::clamp(screen.toastSecondsLeft / 0.3f, 0.0f, 1.0f);
        // The backing keeps its 0.9 opacity as the upper limit of the fade: with 0.15 seconds left
        // alpha is 0.5, giving the text 0.5 and the backing 0.45.
        if (auto* back = m_toast.backing.get()) back->color.a = 0.9f * alpha;
        if (auto* text = m_toast.caption.get()) text->color.a = alpha;
    }
}

// --- covering placeholders -----------------------------------------------------------------

void HostOverlays::buildModal(Item& item, const ShownModal& modal, const std::string& mode) {
    switch (modal.kind) {
    case ShownModal::Kind::Ad:
        // Only a rewarded ad has a countdown to follow; every other ad kind that arrives as a
        // modal shares the card.
        if (modal.ad == AdKind::Rewarded) buildVideo(item, modal, mode);
        else buildAdCard(item, modal, mode);
        break;
    case ShownModal::Kind::ExitDialog: buildExitDialog(item, modal); break;
    case ShownModal::Kind::PrivacyDialog: buildPrivacyDialog(item, modal); break;
    }
}

void HostOverlays::buildAdCard(Item& item, const ShownModal& modal, const std::string& mode) {
    engine::Engine& e = *m_engine;
    const Color accent = accentOf(modal.ad);
    GameObject& dim = stretched(e, *m_modalLayer, fmt::format("Host {} {}", callbackType(modal.ad), modal.position));
    // Fills the layer and catches the pointer, so clicks beside the card do not reach the game. As
    // item.object it also carries the whole card away when removed.
    paint(dim, kDim, true);
    item.object = &dim;
    // A plain rectangle 8 units larger than the card each way and drawn before it, which leaves a
    // rim of 4 units visible.
    paint(pinned(e, dim, "Border", {0.5f, 0.5f}, {0, 0}, {728, 428}), accent, false);
    GameObject& card = pinned(e, dim, "Card", {0.5f, 0.5f}, {0, 0}, {720, 420});
    paint(card, kCard, false);
    GameObject& header = topBand(e, card, "Header", 84.0f);
    paint(header, accent, false);
    adBadge(e, header, {0.0f, 0.5f}, {24, 0}, accent);
    write(e, header, {0.0f, 0.5f}, {122, 12}, {480, 40}, hostText(modal.title), 30, kInk, TextAnchor::MiddleLeft);
    write(e, header, {0.0f, 0.5f}, {122, -18}, {480, 28}, hostTextFormat("位置 {0}", {std::to_string(modal.position)}), 18,
          kInk, TextAnchor::MiddleLeft);
    item.close = &crossButton(e, header, {1.0f, 0.5f}, {-18, 0}, 52.0f, [this] {
        // No id goes along, so the receiver decides which modal is the top one. With the callback
        // unset the click does nothing.
        if (m_actions.closeTop) m_actions.closeTop();
    });
    write(e, card, {0.5f, 0.5f}, {0, 10}, {640, 64}, hostText("这里会显示一条广告"), 40, kPrimary);
    write(e, card, {0.5f, 0.0f}, {0, 54}, {680, 26}, placeholderLine(mode), 18, kSecondary);
    write(e, card, {0.5f, 0.0f}, {0, 22}, {680, 26}, hostText("按 Esc、Enter 或点击 × 关闭"), 18, kSecondary);
}

// Builds the video in its unfinished state and stores a handle for each part that changes later;
// updateVideo does the rest through them.
void HostOverlays::buildVideo(Item& item, const ShownModal& modal, const std::string& mode) {
    engine::Engine& e = *m_engine;
    const Color accent = accentOf(AdKind::Rewarded);
    GameObject& backdrop = stretched(e, *m_modalLayer, fmt::format("Host reward {}", modal.position));
    paint(backdrop, {0.04f, 0.04f, 0.08f, 1.0f}, true);  // a video covers the game completely
    item.object = &backdrop;
    GameObject& bar = topBand(e, backdrop, "Bar", 76.0f);
    paint(bar, {0.15f, 0.11f, 0.28f, 1.0f}, false);
    adBadge(e, bar, {0.0f, 0.5f}, {24, 0}, accent);
    write(e, bar, {0.0f, 0.5f}, {122, 0}, {640, 40},
          hostTextFormat("{0} · 位置 {1}", {hostText(modal.title), std::to_string(modal.position)}), 26, kPrimary, TextAnchor::MiddleLeft);
    item.status = &write(e, bar, {1.0f, 0.5f}, {-86, 0}, {460, 30}, hostText("现在关闭将没有奖励"), 18,
                         kWarning, TextAnchor::MiddleRight);
    item.close = &crossButton(e, bar, {1.0f, 0.5f}, {-16, 0}, 52.0f, [this] {
        if (m_actions.closeTop) m_actions.closeTop();
    });
    // Comes before the two images that use the ring picture by name. The grey track is drawn
    // first, and the coloured ring of equal size fills up over it.
    ensureRoundImage(true);
    paint(pinned(e, backdrop, "RingTrack", {0.5f, 0.5f}, {0, 60}, {240, 240}), {0.22f, 0.22f, 0.30f, 1.0f}, false, kRingSprite);
    auto& ring = paint(pinned(e, backdrop, "Ring", {0.5f, 0.5f}, {0, 60}, {240, 240}), accent, false, kRingSprite);
    ring.type = engine::ImageType::Filled;
    ring.fillMethod = engine::FillMethod::Radial;
    ring.fillOrigin = engine::FillOrigin::Top;
    ring.fillAmount = 0.0f;
    item.ring = &ring;
    // Left blank because the number comes from updateVideo, which sync calls right after the
    // build.
    item.countdown = &write(e, backdrop, {0.5f, 0.5f}, {0, 60}, {200, 130}, "", 96, kPrimary);
    write(e, backdrop, {0.5f, 0.5f}, {0, 218}, {400, 30}, hostText("▶ 视频播放中"), 20, kSecondary);
    item.caption = &write(e, backdrop, {0.5f, 0.5f}, {0, -106}, {900, 46}, hostText("看完视频即可获得奖励"), 32, kPrimary);
    item.detail = &write(e, backdrop, {0.5f, 0.5f}, {0, -146}, {900, 30}, hostText("视频结束后发放奖励"), 20, kSecondary);
    paint(pinned(e, backdrop, "Track", {0.5f, 0.5f}, {0, -196}, {720, 10}), {0.22f, 0.22f, 0.30f, 1.0f}, false);
    auto& progress = paint(pinned(e, backdrop, "Progress", {0.5f, 0.5f}, {0, -196}, {720, 10}), accent, false);
    progress.type = engine::ImageType::Filled;
    progress.fillMethod = engine::FillMethod::Horizontal;
    progress.fillOrigin = engine::FillOrigin::Left;
    progress.fillAmount = 0.0f;
    item.progress = &progress;
    write(e, backdrop, {0.5f, 0.0f}, {0, 52}, {900, 26}, placeholderLine(mode), 18, kSecondary);
    write(e, backdrop, {0.5f, 0.0f}, {0, 22}, {900, 26}, hostText("按 Esc、Enter 或点击 × 关闭"), 18, kSecondary);
}

void HostOverlays::updateVideo(Item& item, const ShownModal& modal) {
    // A total of zero or less would break the division, so 1 takes its place.
    float total = modal.totalSeconds > 0.0f ? modal.totalSeconds : 1.0f;
    // With 15 seconds in total and 6 left, 0.6 is watched. A completed video counts as full
    // whatever secondsLeft says, and the clamp covers values outside the total.
    float watched = modal.completed ? 1.0f : std::clamp(1.0f - modal.secondsLeft / total, 0.0f, 1.0f);
    if (auto* ring = item.ring.get()) ring->fillAmount = watched;
    if (auto* progress = item.progress.get()) progress->fillAmount = watched;
    if (!modal.completed) {
        // Rounded up, so 4.2 seconds left shows 5 and the display reaches 0 only when no time is
        // left.
        int seconds = static_cast<int>(std::ceil(std::max(0.0f, modal.secondsLeft)));
        // The text is touched only when the whole second changes, not on every sync.
        if (auto* countdown = item.countdown.get(); countdown && seconds != item.shownSeconds) {
            countdown->text = std::to_string(seconds);
            item.shownSeconds = seconds;
        }
        return;
    }
    // The finished look is applied once per item. The flag is cleared with the item, so a video
    // that has to be rebuilt after completion gets the look again.
    if (item.completedShown) return;
    item.completedShown = true;
    if (auto* ring = item.ring.get()) ring->color = kDone;
    if (auto* progress = item.progress.get()) progress->color = kDone;
    if (auto* countdown = item.countdown.get()) {
        countdown->text = hostText("完成");
        countdown->fontSize = 56;
        countdown->color = kDone;
    }
    if (auto* caption = item.caption.get()) caption->text = hostText("奖励已获得");
    if (auto* detail = item.detail.get()) detail->text = hostText("关闭即可回到游戏");
    if (auto* status = item.status.get()) {
        status->text = hostText("可以关闭了");
        status->color = kDone;
    }
}

void HostOverlays::buildExitDialog(Item& item, const ShownModal& modal) {
    engine::Engine& e = *m_engine;
    GameObject& dim = stretched(e, *m_modalLayer, "Host exit dialog");
    paint(dim, kDim, true);
    item.object = &dim;
    paint(pinned(e, dim, "Border", {0.5f, 0.5f}, {0, 0}, {568, 308}), kDialogAccent, false);
    GameObject& card = pinned(e, dim, "Card", {0.5f, 0.5f}, {0, 0}, {560, 300});
    paint(card, kCard, false);
    GameObject& header = topBand(e, card, "Header", 76.0f);
    paint(header, kDialogAccent, false);
    write(e, header, {0.0f, 0.5f}, {28, 0}, {400, 38}, hostText(modal.title), 30, kInk, TextAnchor::MiddleLeft);
    write(e, card, {0.5f, 0.5f}, {0, 34}, {500, 44}, hostText("确定要退出游戏吗？"), 30, kPrimary);
    write(e, card, {0.5f, 0.5f}, {0, -4}, {500, 26}, hostText("进度会自动保存"), 18, kSecondary);
    // Reports true for leaving, while the other button reports false. Centres at -125 and 125 with
    // a width of 220 leave a gap of 30 between them.
    engine::Button& leave = button(e, card, "Leave", {0.5f, 0.5f}, {-125, -74}, {220, 60}, kButtonIdle, [this] {
        if (m_actions.chooseExit) m_actions.chooseExit(true);
    });
    engine::Button& stay = button(e, card, "Stay", {0.5f, 0.5f}, {125, -74}, {220, 60}, kButtonIdle, [this] {
        if (m_actions.chooseExit) m_actions.chooseExit(false);
    });
    item.leave = &leave;
    item.stay = &stay;
    // Closing this dialog means staying in the game, so closeButton returns the stay button for
    // it.
    item.close = &stay;
    // Faces and labels are kept because updateExitDialog recolours them; both buttons start out
    // idle.
    item.leaveFace = leave.gameObject().getComponent<engine::UiImage>();
    item.stayFace = stay.gameObject().getComponent<engine::UiImage>();
    item.leaveLabel = &write(e, leave.gameObject(), {0.5f, 0.5f}, {0, 0}, {220, 60}, hostText("退出"), 24, kPrimary);
    item.stayLabel = &write(e, stay.gameObject(), {0.5f, 0.5f}, {0, 0}, {220, 60}, hostText("继续游戏"), 24, kPrimary);
    write(e, card, {0.5f, 0.0f}, {0, 10}, {520, 24}, hostText("← → 选择 · Enter 确认 · Esc 取消"), 16, kSecondary);
}

void HostOverlays::updateExitDialog(Item& item, const ShownModal& modal) {
    auto shade = [](engine::UiImage* face, engine::Text* label, bool chosen) {
        if (face) face->color = chosen ? kDialogAccent : kButtonIdle;
        if (label) label->color = chosen ? kInk : kPrimary;
    };
    // The two calls get opposite flags, so exactly one button is highlighted, and the label turns
    // dark on the accent to stay legible.
    shade(item.leaveFace.get(), item.leaveLabel.get(), modal.leaveChosen);
    shade(item.stayFace.get(), item.stayLabel.get(), !modal.leaveChosen);
}

void HostOverlays::buildPrivacyDialog(Item& item, const ShownModal& modal) {
    engine::Engine& e = *m_engine;
    GameObject& dim = stretched(e, *m_modalLayer, "Host privacy dialog");
    paint(dim, kDim, true);
    item.object = &dim;
    paint(pinned(e, dim, "Border", {0.5f, 0.5f}, {0, 0}, {728, 428}), kDialogAccent, false);
    GameObject& card = pinned(e, dim, "Card", {0.5f, 0.5f}, {0, 0}, {720, 420});
    paint(card, kCard, false);
    GameObject& header = topBand(e, card, "Header", 80.0f);
    paint(header, kDialogAccent, false);
    write(e, header, {0.0f, 0.5f}, {28, 12}, {600, 38}, hostText(modal.title), 30, kInk, TextAnchor::MiddleLeft);
    write(e, header, {0.0f, 0.5f}, {28, -20}, {600, 24}, hostText("宿主对话框"), 18, kInk,
          TextAnchor::MiddleLeft);
    // For this dialog position selects the text rather than a place: 0 picks the first, any other
    // value the second.
    const char* what = modal.position == 0 ? "隐私协议" : "适龄提示";
    auto& body = write(e, card, {0.5f, 0.5f}, {0, 26}, {620, 120},
                       hostTextFormat("发行方的{0}会显示在这里。\n桌面版没有真正的宿主，这是它的占位对话框。", {hostText(what)}), 26, kPrimary);
    body.lineSpacing = 1.25f;
    engine::Button& ok = button(e, card, "Ok", {0.5f, 0.0f}, {0, 30}, {260, 60}, kDialogAccent, [this] {
        if (m_actions.closeTop) m_actions.closeTop();
    });
    write(e, ok.gameObject(), {0.5f, 0.5f}, {0, 0}, {260, 60}, hostText("我知道了"), 24, kInk);
    // The confirm button is the only way out by pointer, so it also serves as the close button.
    item.close = &ok;
}

// --- beside the game ---------------------------------------------------------------------

void HostOverlays::buildPassive(Item& item, const ShownPassive& passive, int patchIndex, int patchCount) {
    engine::Engine& e = *m_engine;
    const Color accent = accentOf(passive.ad);
    const AdKind kind = passive.ad;
    const int position = passive.position;
    // Copies kind and position, since a click comes long after the passive passed in here may be
    // gone. The receiver finds the passive by this pair, not by its id.
    auto close = [this, kind, position] {
        if (m_actions.closePassive) m_actions.closePassive(kind, position);
    };
    std::string name = fmt::format("Host {} {}", callbackType(kind), position);
    // Empty until the first refresh. It need not be updated in place, because a changed refresh
    // count makes sync rebuild the item.
    std::string shown = passive.refreshes > 0 ? " · " + hostTextFormat("刷新 {0} 次", {std::to_string(passive.refreshes)}) : "";

    if (kind == AdKind::FloatIcon) {
        GameObject& icon = pinned(e, *m_passiveLayer, name, {1.0f, 0.5f}, {-18, 40}, {120, 144});
        item.object = &icon;
        GameObject& disc = pinned(e, icon, "Disc", {0.5f, 1.0f}, {0, -8}, {108, 108});
        ensureRoundImage(false);
        paint(disc, accent, false, kDiscSprite);
        write(e, disc, {0.5f, 0.5f}, {0, 10}, {100, 40}, hostText("浮标"), 30, kInk);
        write(e, disc, {0.5f, 0.5f}, {0, -22}, {100, 24}, "广告 AD", 16, kInk);
        auto& label = write(e, icon, {0.5f, 0.0f}, {0, 6}, {120, 24}, hostText(passive.title) + " " + std::to_string(position), 15, kPrimary);
        // This label has no backing, so the outline separates it from the game behind it.
        label.outlineWidth = 2.0f;
        item.close = &crossButton(e, icon, {1.0f, 1.0f}, {2, 2}, 30.0f, close);
        return;
    }

    // The floating icon has returned by now; whatever is not a banner is laid out as a patch.
    const bool banner = kind == AdKind::Banner;
    // A patch is kept low enough to stay above the title of a page card under it.
    const Vec2 size = banner ? Vec2{640, 84} : Vec2{440, 76};
    GameObject* strip = nullptr;
    if (banner) {
        strip = &pinned(e, *m_passiveLayer, name, {0.5f, 0.0f}, {0, 10}, size);
    } else {
        // Centres the row of patches with a gap of 20: two of them, 440 wide, sit at -230 and 230,
        // three at -460, 0 and 460, and a single one at 0.
        float x = (static_cast<float>(patchIndex) - (static_cast<float>(patchCount) - 1.0f) * 0.5f) * (size.x + 20.0f);
        strip = &pinned(e, *m_passiveLayer, name, {0.5f, 1.0f}, {x, -6}, size);
    }
    item.object = strip;
    paint(*strip, {0.10f, 0.12f, 0.17f, 0.94f}, false);
    paint(pinned(e, *strip, "Stripe", {0.0f, 0.5f}, {0, 0}, {10, size.y}), accent, false);
    // Colours are the reverse of the ad card's badge: dark text on the accent, because the strip
    // itself is dark.
    adBadge(e, *strip, {0.0f, 0.5f}, {24, 0}, kInk, accent);
    const float titleY = banner ? 14.0f : 12.0f;
    const float lineY = banner ? -16.0f : -13.0f;
    // Starting at 122 with a width of size.x - 170, the text ends 48 units before the right edge;
    // the close button needs 38 of these.
    write(e, *strip, {0.0f, 0.5f}, {122, titleY}, {size.x - 170, 34}, hostText(passive.title), banner ? 24 : 22,
          kPrimary, TextAnchor::MiddleLeft);
    write(e, *strip, {0.0f, 0.5f}, {122, lineY}, {size.x - 170, 24}, hostTextFormat("位置 {0}", {std::to_string(position)}) + shown + " · " + hostText("模拟广告"),
          15, kSecondary, TextAnchor::MiddleLeft);
    item.close = &crossButton(e, *strip, {1.0f, 1.0f}, {-6, -6}, 32.0f, close);
}

void HostOverlays::buildToast(Item& item, const std::string& text) {
    engine::Engine& e = *m_engine;
    GameObject& pill = pinned(e, *m_toastLayer, "Host toast pill", {0.5f, 0.0f}, {0, 122}, {640, 60});
    item.object = &pill;
    // Does not catch the pointer, so the topmost layer never blocks a click. sync sets the alpha
    // again in the same pass, so a different opacity has to be changed there too.
    item.backing = &paint(pill, {0.06f, 0.06f, 0.09f, 0.9f}, false);
    item.caption = &write(e, pill, {0.5f, 0.5f}, {0, 0}, {620, 56}, text, 24, kPrimary);
}

// --- reads ---------------------------------------------------------------------------------

std::vector<std::string> HostOverlays::shownTexts() const {
    std::vector<std::string> texts;
    if (GameObject* root = m_root.get()) {
        // Reads the labels from the live tree, not from a separate record, so covering, passive
        // and toast texts come out in one list.
        for (engine::Text* text : root->getComponentsInChildren<engine::Text>()) texts.push_back(text->text);
    }
    return texts;
}

engine::Button* HostOverlays::closeButton(std::uint64_t id) const {
    for (const Item& item : m_items) {
        // An item counts only while its object exists and is active, as destroyTree deactivates at
        // once but destroys later. An unknown id gives null.
        if (item.id == id && item.object && item.object->activeInHierarchy()) return item.close.get();
    }
    return nullptr;
}

engine::Button* HostOverlays::exitButton(bool leave) const {
    for (const Item& item : m_items) {
        // Only buildExitDialog sets leave, so the first item that has it is the exit dialog; with
        // none open the result is null.
        if (item.leave && item.object && item.object->activeInHierarchy()) return leave ? item.leave.get() : item.stay.get();
    }
    return nullptr;
}

}  // namespace packages
