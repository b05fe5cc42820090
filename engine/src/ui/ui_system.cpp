/*
 * Lays out and draws the widgets under the root canvases and sends them pointer and key input.
 * After an update it refreshes the widgets, rebuilds the hit list if something it depends on
 * changed, and then finds the handlers for input through that list; drawing runs from an overlay
 * callback of the render system. One recursive walk serves both: without a draw context it
 * collects hits and watches their inputs, with one it paints. Both go in the same order, so the
 * last hit lies on top and lookups run backwards. Handlers may destroy components, so targets are
 * kept as Refs and resolved again before use.
 */
#include "engine/ui/ui_system.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/render/painter.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/fading_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_mask.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"
#include "ui/draw_context.hpp"
#include "ui/font_library.hpp"
#include "ui/text_rasterizer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

constexpr const char* kWhiteImage = "ui.white";
// Lets `visit` loop over nothing for an object without a group or mask, without copying a
// component list.
const std::vector<std::unique_ptr<Component>> kNoComponents;

// Finds the nearest handler at or above `object`, so a press on a label inside a button reaches
// the button. It returns the component rather than the handler, because that is what a Ref can
// hold; `as` casts it again later.
template <typename Handler>
Component* findHandler(GameObject* object) {
    for (GameObject* walk = object; walk; walk = walk->parent()) {
        for (const auto& component : walk->components()) {
            if (!component->enabled() || component->destroyRequested()) continue;
            if (dynamic_cast<Handler*>(component.get())) return component.get();
        }
    }
    return nullptr;
}

// Null both when the component is gone and when it does not handle this kind of event, so callers
// need one test.
template <typename Handler>
Handler* as(const Ref<Component>& ref) {
    Component* component = ref.get();
    return component ? dynamic_cast<Handler*>(component) : nullptr;
}

// The component fields a layout reads, by the kind of component.
enum WatchKind : int { kWatchLayout, kWatchGroup, kWatchGraphic, kWatchCanvas };
using FieldBits = std::array<std::uint32_t, 10>;

// Copies (kWrite) or compares (kCompare) the fields of `component` that the layout reads,
// bit for bit: a NaN written again counts as unchanged, -0 against 0 as changed.
enum class FieldPass { kWrite, kCompare };

// Steps through the words of a FieldBits, one field after another. Writing and comparing match
// only if both passes visit the same fields in the same order, which is why `passFields` holds the
// one list for both.
template <FieldPass kPass>
struct FieldCursor {
    std::uint32_t* at;
    bool same = true;

    template <typename T>
    void operator()(const T& value) {
        // Positions are counted in whole 32-bit words. A bool is smaller than that and goes
        // through `flag`.
        static_assert(sizeof(T) % sizeof(std::uint32_t) == 0);
        if constexpr (kPass == FieldPass::kWrite) {
            std::memcpy(at, &value, sizeof(T));
        } else {
            same = same && std::memcmp(at, &value, sizeof(T)) == 0;
        }
        // Moves on even after a mismatch; `same` then stays false for the rest.
        at += sizeof(T) / sizeof(std::uint32_t);
    }
    void flag(bool value) { (*this)(static_cast<std::uint32_t>(value ? 1u : 0u)); }
};

// The casts below are unchecked, so `kind` must match the real type of the component. A write pass
// returns true.
template <FieldPass kPass>
bool passFields(const Component& component, int kind, FieldBits& bits) {
    FieldCursor<kPass> field{bits.data()};
    switch (kind) {
    // Five vectors of two floats take 5 * 2 = 10 words, which fills FieldBits; one more field here
    // needs a larger array.
    case kWatchLayout: {
        const auto& layout = static_cast<const RectTransform&>(component);
        field(layout.anchorMin);
        field(layout.anchorMax);
        field(layout.pivot);
        field(layout.anchoredPosition);
        field(layout.sizeDelta);
        break;
    }
    case kWatchGroup: {
        const auto& group = static_cast<const FadingGroup&>(component);
        field(group.alpha);
        field.flag(group.blocksRaycasts);
        break;
    }
    case kWatchGraphic: {
        const auto& graphic = static_cast<const Graphic&>(component);
        field.flag(graphic.raycastTarget);
        field.flag(graphic.shownByWidget());
        break;
    }
    case kWatchCanvas: {
        const auto& canvas = static_cast<const Canvas&>(component);
        field(canvas.sortingOrder);
        field(canvas.referenceResolution);
        field(canvas.matchWidthOrHeight);
        break;
    }
    default: break;
    }
    return field.same;
}

// Compares bits so that a NaN equals itself. With ==, a NaN coordinate would look like a change
// every frame.
bool sameBits(Vec2 a, Vec2 b) {
    return std::memcmp(&a, &b, sizeof(Vec2)) == 0;
}

// Starts at the parent, so a canvas does not count as lying above itself. A disabled canvas is
// passed over.
bool hasCanvasAbove(const GameObject& object) {
    for (const GameObject* walk = object.parent(); walk; walk = walk->parent()) {
        if (const Canvas* canvas = walk->getComponent<Canvas>(); canvas && canvas->enabled()) return true;
    }
    return false;
}

}  // namespace

// One graphic that can catch pointers, with its screen rectangle at the time of the walk. `clip`
// means something only while `clipped` is set.
struct UiSystem::Hit {
    Ref<Graphic> graphic;
    Rect rect;
    Rect clip;
    bool clipped = false;
};

// State of the mouse or of one finger, kept from frame to frame while the input knows it.
struct UiSystem::Pointer {
    std::int64_t id = kMousePointerId;
    bool down = false;
    // Cleared at the start of each frame and set again when the input reports the pointer; what
    // stays unseen is released and removed.
    bool seen = false;
    bool dragging = false;
    // Set by a press and cleared when a drag takes over, so a drag does not end in a click.
    bool eligibleForClick = false;
    Vec2 position;
    Vec2 delta;
    Vec2 pressPosition;
    // Who got the press and who gets the drag may be two components, for example a button inside
    // something draggable.
    Ref<Component> press;
    Ref<Component> drag;
};

// What an object passes down to its children: placement, combined alpha, whether pointers are
// caught, and the clip of the masks above.
struct UiSystem::WalkFrame {
    UiPlacement placement;
    float alpha = 1.0f;
    bool blocks = true;
    bool clipped = false;
    Rect clip;
};

// A component the last layout walk read, with its fields as they were then. The pointer is plain,
// so it may be followed only after `layoutInputsChanged` has found the watch stamp unchanged.
struct UiSystem::Watched {
    const Component* component = nullptr;
    int kind = kWatchLayout;
    FieldBits bits{};
};

struct UiSystem::Walk {
    ui_detail::DrawContext* draw = nullptr;  // null: collect the hit list
};

// The font file is read from m_settings, because `settings` has been moved from by then. The
// rasterizer keeps a pointer to the font library, which therefore has to be built first.
UiSystem::UiSystem(Engine& engine, UiSettings settings)
    : m_engine(&engine),
      m_input(&Input::of(engine)),
      m_settings(std::move(settings)),
      m_fonts(std::make_unique<ui_detail::FontLibrary>(m_settings.fontFile)),
      m_text(std::make_unique<ui_detail::TextRasterizer>(*m_fonts)) {
    attachOverlay();
}

UiSystem::~UiSystem() {
    // Widgets still enrolled (the engine is going away) must not call back.
    for (Canvas* canvas : m_canvases) canvas->m_system = nullptr;
    for (Selectable* selectable : m_selectables) selectable->m_system = nullptr;
}

// Does nothing until a render system exists, so it is called again every frame; the flag makes
// sure the overlay is added once.
void UiSystem::attachOverlay() {
    if (m_overlayAttached) return;
    RenderSystem* render = m_engine->system<RenderSystem>();
    if (!render) return;
    m_overlayAttached = true;
    // 4 x 4 opaque white RGBA pixels: under a tint they give a plain area of that colour.
    const std::array<std::uint8_t, 16 * 4> white = [] {
        std::array<std::uint8_t, 16 * 4> bytes{};
        bytes.fill(255);
        return bytes;
    }();
    render->setImage(kWhiteImage, 4, 4, white);
    render->addOverlay([this](Painter& painter) { draw(painter); }, m_settings.overlayOrder);
}

// --- enrolment ------------------------------------------------------------------------------

void UiSystem::enrol(Canvas& canvas) {
    // Enrolling twice must not list the canvas twice, or it would be walked and drawn twice.
    if (canvas.m_system == this) return;
    canvas.m_system = this;
    // Numbers rise with enrolment and decide the order among canvases of equal sortingOrder.
    canvas.m_serial = m_nextCanvasSerial++;
    m_layoutValid = false;
    m_canvases.push_back(&canvas);
}

void UiSystem::withdraw(Canvas& canvas) {
    std::erase(m_canvases, &canvas);
    canvas.m_system = nullptr;
    // The watch list may still point at this canvas. Clearing the flag makes the next check ask
    // for a new walk before it follows such a pointer.
    m_layoutValid = false;
}

void UiSystem::enrol(Selectable& selectable) {
    if (selectable.m_system == this) return;
    selectable.m_system = this;
    m_selectables.push_back(&selectable);
}

void UiSystem::withdraw(Selectable& selectable) {
    std::erase(m_selectables, &selectable);
    selectable.m_system = nullptr;
    // The focus must not stay on a widget that no longer takes part.
    if (m_selected.get() == &selectable) m_selected.reset();
}

// Hands out returned names before it makes new ones, so the number of images in the render system
// follows the largest number in use at once.
std::string UiSystem::acquireImageName() {
    if (!m_freeImageNames.empty()) {
        std::string name = std::move(m_freeImageNames.back());
        m_freeImageNames.pop_back();
        return name;
    }
    return "ui.text." + std::to_string(m_nextImageName++);
}

void UiSystem::releaseImageName(std::string name) {
    // An empty name means that there is no image to give back.
    if (name.empty()) return;
    if (RenderSystem* render = m_engine->system<RenderSystem>()) {
        const std::uint8_t clear[4] = {0, 0, 0, 0};  // frees the old pixels
        render->setImage(name, 1, 1, clear);
    }
    m_freeImageNames.push_back(std::move(name));
}

void UiSystem::reportOnScreen(std::string_view control, float value) {
    if (m_onScreenOutput) m_onScreenOutput(control, value);
}

// --- layout and drawing ---------------------------------------------------------------------

void UiSystem::sortCanvases() {
    // Insertion sort: stable, in place, and the list is short and nearly sorted.
    for (std::size_t i = 1; i < m_canvases.size(); ++i) {
        Canvas* item = m_canvases[i];
        std::size_t j = i;
        // Lower sortingOrder comes first and is drawn below; ties go by enrolment. Orders 2, 0, 1
        // become 0, 2, 1 after the first step and 0, 1, 2 after the second.
        auto before = [](const Canvas* a, const Canvas* b) {
            return a->sortingOrder < b->sortingOrder || (a->sortingOrder == b->sortingOrder && a->m_serial < b->m_serial);
        };
        while (j > 0 && before(item, m_canvases[j - 1])) {
            m_canvases[j] = m_canvases[j - 1];
            --j;
        }
        m_canvases[j] = item;
    }
}

// A canvas below another enabled one is reached by the walk from above, so starting at it as well
// would draw it twice.
bool UiSystem::isRootCanvas(const Canvas& canvas) const {
    return canvas.isActiveAndEnabled() && !hasCanvasAbove(canvas.gameObject());
}

void UiSystem::refreshWidgets() {
    // Counting by index still works if a refresh makes the list grow, where an iterator could
    // become invalid.
    for (std::size_t i = 0; i < m_selectables.size(); ++i) m_selectables[i]->refreshVisuals();
}

void UiSystem::watch(const Component& component, int kind) {
    Watched& watched = m_watched.emplace_back(Watched{&component, kind, {}});
    passFields<FieldPass::kWrite>(component, kind, watched.bits);
}

// Returns whether the object's placement can change what pointers hit: a graphic that can
// catch pointers lies in its subtree, or the walk stopped here without looking below.
bool UiSystem::visit(Walk& state, GameObject& object, const WalkFrame& parent, const Canvas* root) {
    // The layout walk watches every object it looks at, also the ones it stops at: a change
    // to any of them (or its components) calls for a new walk. Moving or scaling one only
    // does when it matters to the hit list.
    const bool laying = state.draw == nullptr;
    Transform& transform = object.transform();
    auto stop = [&] {
        if (laying) transform.watch(true);
        return true;
    };
    if (!object.activeInHierarchy()) return stop();
    // A copy: what this object adds reaches its children but not its siblings.
    WalkFrame frame = parent;
    const Canvas* canvas = root;
    // Only the call for a root canvas passes `root`; children get null, so nested canvases are
    // looked up here. The role test spares most objects the loop.
    if (canvas == nullptr && object.mayHaveRole(Component::kRoleCanvas)) {
        for (const auto& component : object.components()) {
            if (component->hasRole(Component::kRoleCanvas)) {
                canvas = static_cast<const Canvas*>(component.get());
                break;
            }
        }
    }
    // An enabled canvas sets its own placement and ignores that of the parent. A disabled one is
    // placed like an ordinary child.
    frame.placement = canvas && canvas->enabled() ? canvas->rootPlacement() : placeChild(object, parent.placement);
    if (laying) {
        // `layout` has already watched the root, so only a nested canvas is added.
        if (canvas && canvas != root) watch(*canvas, kWatchCanvas);
        if (const Component* layout = object.componentWithRole(Component::kRoleRectTransform)) watch(*layout, kWatchLayout);
    }

    const RectMask* mask = nullptr;
    const bool grouped = object.mayHaveRole(Component::kRoleFadingGroup | Component::kRoleRectMask);
    for (const auto& component : grouped ? object.components() : kNoComponents) {
        Component* item = component.get();
        if (!item->enabled()) continue;
        if (item->hasRole(Component::kRoleFadingGroup)) {
            const auto* group = static_cast<const FadingGroup*>(item);
            // Watched before the alpha test below: a group at 0 ends the walk here, and its fading
            // in still has to be noticed.
            if (laying) watch(*group, kWatchGroup);
            // Nested groups multiply: 0.5 inside 0.5 draws at 0.25. An alpha that is not finite
            // counts as 1.
            frame.alpha *= std::isfinite(group->alpha) ? std::clamp(group->alpha, 0.0f, 1.0f) : 1.0f;
            // Once a group above lets pointers through, a group below cannot turn blocking on
            // again.
            frame.blocks = frame.blocks && group->blocksRaycasts;
        } else if (item->hasRole(Component::kRoleRectMask)) {
            mask = static_cast<const RectMask*>(item);
        }
    }
    // A hidden subtree is neither drawn nor hit.
    if (frame.alpha <= 0.0f) return stop();
    // The mask also clips graphics on its own object, as the clip is set before they are drawn.
    // Under another mask only the overlap remains: x from 0 to 100 and from 50 to 150 leaves 50 to
    // 100.
    if (mask) {
        Rect own = frame.placement.screenRect();
        frame.clip = frame.clipped ? intersectRects(frame.clip, own) : own;
        frame.clipped = true;
    }
    if (frame.clipped && (frame.clip.width <= 0.0f || frame.clip.height <= 0.0f)) return stop();

    if (state.draw && mask) state.draw->painter->setClip(frame.clip);
    // A nested canvas draws its texts at its own scale.
    const float outerScale = state.draw ? state.draw->canvasScale : 1.0f;
    if (state.draw && canvas && canvas->enabled()) state.draw->canvasScale = frame.placement.scale.x;
    const bool drawable = object.mayHaveRole(Component::kRoleGraphic);
    bool hittable = false;
    for (std::size_t i = 0; drawable && i < object.components().size(); ++i) {
        Component* item = object.components()[i].get();
        if (!item->hasRole(Component::kRoleGraphic)) continue;
        auto* graphic = static_cast<Graphic*>(item);
        if (laying) watch(*graphic, kWatchGraphic);
        // Asked before the enabled test, so a graphic that is switched off still makes movement of
        // its object count.
        hittable = hittable || graphic->raycastTarget;
        if (!graphic->enabled() || !graphic->shownByWidget()) continue;
        if (state.draw) {
            graphic->draw(*state.draw, frame.placement, frame.alpha);
        } else if (graphic->raycastTarget && frame.blocks) {
            m_hits.push_back({graphic, frame.placement.screenRect(), frame.clip, frame.clipped});
        }
    }
    // Children come after the object's own graphics, so they are painted over them and lie later
    // in the hit list.
    for (Transform* child : transform.children()) {
        // The call has to stand left of ||. The other way round, one hittable child would keep its
        // later siblings from being visited.
        hittable = visit(state, child->gameObject(), frame, nullptr) || hittable;
    }
    // Set only now, because the answer depends on the whole subtree.
    if (laying) transform.watch(hittable);
    if (state.draw) state.draw->canvasScale = outerScale;
    // Puts back the clip of the parent, so that the mask does not reach the siblings that follow.
    if (state.draw && mask) {
        if (parent.clipped) {
            state.draw->painter->setClip(parent.clip);
        } else {
            state.draw->painter->clearClip();
        }
    }
    return hittable;
}

bool UiSystem::layoutInputsChanged() {
    // Has to stay the first test: it returns before a watched component that may be gone is looked
    // at.
    if (!m_layoutValid || Transform::watchStamp() != m_layoutStamp) return true;
    if (!sameBits(uiScreenSize(*m_engine), m_layoutScreen)) return true;
    // Root-ness also follows what is above a canvas (activation, a canvas higher up).
    std::size_t roots = 0;
    for (const Canvas* canvas : m_canvases) {
        if (!isRootCanvas(*canvas)) continue;
        // Roots are compared in sorted order, so a change in the order of canvases shows here as
        // well.
        if (roots >= m_layoutRoots.size() || m_layoutRoots[roots] != canvas) return true;
        ++roots;
    }
    // Catches roots that dropped off the end: with A and B last time and only A now, the loop
    // finds no difference, but 1 is not 2.
    if (roots != m_layoutRoots.size()) return true;
    // No watched object changed, so every component watched is still alive. They lie all
    // over the heap: asking for the lines of one a few places ahead overlaps the loads.
    constexpr std::size_t kAhead = 6;
    for (std::size_t i = 0; i < m_watched.size(); ++i) {
        if (i + kAhead < m_watched.size()) {
            const auto* ahead = reinterpret_cast<const char*>(m_watched[i + kAhead].component);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
        }
        Watched& watched = m_watched[i];
        if (!passFields<FieldPass::kCompare>(*watched.component, watched.kind, watched.bits)) return true;
    }
    return false;
}

// Brings the hit list up to date, walking the objects only when an input of the last walk changed.
void UiSystem::layout() {
    // Has to come before the check, since a refresh can show or hide a graphic, as Toggle does
    // with its mark, and that is one of the watched fields.
    refreshWidgets();
    sortCanvases();
    if (!layoutInputsChanged()) return;
    // The count tells `processPointers` that the hit list is a new one and hover must be worked
    // out again.
    ++m_layoutWalks;
    m_hits.clear();
    m_watched.clear();
    m_layoutRoots.clear();
    Walk state;
    for (std::size_t i = 0; i < m_canvases.size(); ++i) {
        Canvas* canvas = m_canvases[i];
        if (!isRootCanvas(*canvas)) continue;
        m_layoutRoots.push_back(canvas);
        watch(*canvas, kWatchCanvas);
        // What lies above a canvas holds hover handlers too.
        for (GameObject* up = canvas->gameObject().parent(); up; up = up->parent()) up->transform().watch(false);
        visit(state, canvas->gameObject(), WalkFrame{}, canvas);
    }
    m_layoutScreen = uiScreenSize(*m_engine);
    // Read after the walk, so that nothing the walk itself did to the stamp passes for a change.
    m_layoutStamp = Transform::watchStamp();
    m_layoutValid = true;
}

// Paints the root canvases in order. It refreshes and sorts again, because widgets may have
// changed since the layout, and leaves the hit list alone.
void UiSystem::draw(Painter& painter) {
    refreshWidgets();
    sortCanvases();
    ui_detail::DrawContext context;
    context.painter = &painter;
    context.render = m_engine->system<RenderSystem>();
    context.system = this;
    context.text = m_text.get();
    context.whiteImage = kWhiteImage;
    Walk state;
    state.draw = &context;
    for (std::size_t i = 0; i < m_canvases.size(); ++i) {
        Canvas* canvas = m_canvases[i];
        if (!isRootCanvas(*canvas)) continue;
        context.canvasScale = canvas->scaleFactor();
        visit(state, canvas->gameObject(), WalkFrame{}, canvas);
    }
    // Leaves no clip behind for whatever is painted next.
    painter.clearClip();
}

// Goes from the last hit to the first, so the topmost graphic wins.
GameObject* UiSystem::hitObject(Vec2 screen) const {
    for (auto hit = m_hits.rbegin(); hit != m_hits.rend(); ++hit) {
        Graphic* graphic = hit->graphic.get();
        // The list can be older than the graphics in it: a handler run earlier this frame may have
        // disabled or destroyed one.
        if (!graphic || !graphic->isActiveAndEnabled() || graphic->destroyRequested()) continue;
        if (!hit->rect.contains(screen)) continue;
        if (hit->clipped && !hit->clip.contains(screen)) continue;
        return &graphic->gameObject();
    }
    return nullptr;
}

// The same search as `hitObject`, but it returns the graphic itself.
Graphic* UiSystem::raycast(Vec2 screen) const {
    for (auto hit = m_hits.rbegin(); hit != m_hits.rend(); ++hit) {
        Graphic* graphic = hit->graphic.get();
        if (!graphic || !graphic->isActiveAndEnabled() || graphic->destroyRequested()) continue;
        if (hit->rect.contains(screen) && (!hit->clipped || hit->clip.contains(screen))) return graphic;
    }
    return nullptr;
}

// --- frames ---------------------------------------------------------------------------------

void UiSystem::afterUpdate(Engine&) {
    attachOverlay();
    layout();
    // Raised by the two calls below whenever a handler may have run; an idle frame then skips the
    // second refresh.
    m_widgetInput = false;
    processPointers();
    if (m_settings.keyboardNavigation) processNavigation();
    // layout() has just refreshed them; only pointer or key handling can have changed a state.
    if (m_widgetInput) refreshWidgets();
}

void UiSystem::render(Engine&) {
    attachOverlay();
}

// --- pointers -------------------------------------------------------------------------------

UiSystem::Pointer& UiSystem::pointerFor(std::int64_t id) {
    for (Pointer& pointer : m_pointers) {
        if (pointer.id == id) return pointer;
    }
    Pointer& added = m_pointers.emplace_back();
    added.id = id;
    return added;
}

// A snapshot: later changes to the pointer do not reach an event already made.
PointerEvent UiSystem::eventFor(const Pointer& pointer) const {
    PointerEvent event;
    event.pointerId = pointer.id;
    event.position = pointer.position;
    event.delta = pointer.delta;
    event.pressPosition = pointer.pressPosition;
    event.dragging = pointer.dragging;
    return event;
}

void UiSystem::processPointers() {
    const Input& input = *m_input;
    // Fingers have to be reported again this frame to stay; the mouse stays in any case.
    for (Pointer& pointer : m_pointers) pointer.seen = pointer.id == kMousePointerId;

    // The mouse: hover, then the left button.
    Pointer& mouse = pointerFor(kMousePointerId);
    mouse.seen = true;
    Vec2 position = input.mousePosition();
    mouse.delta = position - mouse.position;
    mouse.position = position;
    const bool pressed = input.mouseButtonDown(MouseButton::Left);
    const bool held = input.mouseButton(MouseButton::Left);
    const bool released = input.mouseButtonUp(MouseButton::Left);
    // The same hit list and the same mouse position hover the same handlers: nothing to send.
    if (!m_hoverValid || m_hoverWalk != m_layoutWalks || !sameBits(position, m_hoverPosition)) {
        m_widgetInput = true;
        hover(mouse, hitObject(position));
        m_hoverValid = true;
        m_hoverWalk = m_layoutWalks;
        m_hoverPosition = position;
    }
    // More than one pointer means that a finger from an earlier frame is still listed and may be
    // released below.
    if (pressed || mouse.down || !input.touches().empty() || m_pointers.size() > 1) m_widgetInput = true;
    // Press, move and release are tested one after another, so a click that begins and ends within
    // one frame still sends both its down and its up.
    if (pressed && !mouse.down) pointerDown(mouse);
    if (mouse.down && (mouse.delta.x != 0.0f || mouse.delta.y != 0.0f)) pointerMove(mouse);
    // Testing `held` too ends a press whose release was not reported.
    if (mouse.down && (released || !held)) pointerUp(mouse);

    if (Vec2 wheel = input.mouseWheel(); wheel.x != 0.0f || wheel.y != 0.0f) {
        m_widgetInput = true;
        if (Component* target = findHandler<ScrollHandler>(hitObject(position))) {
            PointerEvent event = eventFor(mouse);
            event.scrollDelta = wheel;
            // The cast cannot fail, as findHandler has just tested this component for the same
            // type.
            dynamic_cast<ScrollHandler*>(target)->onScroll(event);
        }
    }

    // Fingers, each a pointer of its own.
    for (const TouchPoint& touch : input.touches()) {
        Pointer& finger = pointerFor(touch.id);
        finger.seen = true;
        finger.delta = touch.position - finger.position;
        finger.position = touch.position;
        if (touch.pressedThisFrame && !finger.down) {
            // A new touch has no movement yet; the difference above was taken from wherever the
            // pointer record stood before.
            finger.delta = {};
            pointerDown(finger);
        } else if (finger.down && (finger.delta.x != 0.0f || finger.delta.y != 0.0f)) {
            pointerMove(finger);
        }
        // Not part of the chain above, so a tap that starts and ends in one frame is also
        // released.
        if (finger.down && (touch.releasedThisFrame || !touch.down)) pointerUp(finger);
    }
    // Fingers the input no longer knows (lifted while nothing was watching) end here.
    for (Pointer& pointer : m_pointers) {
        if (!pointer.seen && pointer.down) pointerUp(pointer);
    }
    std::erase_if(m_pointers, [](const Pointer& pointer) { return !pointer.seen; });
}

// Starts a press. The targets of press and drag are looked up separately, each being the nearest
// component of its kind above the hit.
void UiSystem::pointerDown(Pointer& pointer) {
    pointer.down = true;
    pointer.dragging = false;
    pointer.eligibleForClick = true;
    pointer.pressPosition = pointer.position;
    GameObject* hit = hitObject(pointer.position);
    Component* press = findHandler<PointerPressHandler>(hit);
    Component* drag = findHandler<DragHandler>(hit);
    pointer.press = press;
    pointer.drag = drag;
    // A press moves the focus without showing it; a press elsewhere drops it.
    m_focusFromNavigation = false;
    if (!dynamic_cast<Selectable*>(press)) m_selected.reset();

    PointerEvent event = eventFor(pointer);
    if (auto* handler = as<PointerPressHandler>(pointer.press)) handler->onPointerDown(event);
    // Resolved only now, because onPointerDown may have destroyed the component. Handlers that
    // want no threshold begin their drag with the press.
    if (auto* dragger = as<DragHandler>(pointer.drag); dragger && !dragger->useDragThreshold()) {
        pointer.dragging = true;
        // The event was made before the flag changed, so it has to be set in both places.
        event.dragging = true;
        dragger->onBeginDrag(event);
    }
}

void UiSystem::pointerMove(Pointer& pointer) {
    DragHandler* dragger = as<DragHandler>(pointer.drag);
    if (!dragger) return;
    if (!pointer.dragging) {
        Vec2 moved = pointer.position - pointer.pressPosition;
        // Squares save the root: with a threshold of 10, a move by (6, 8) gives 36 + 64 = 100,
        // which is not below 100, so the drag begins.
        if (moved.squaredLength() < m_settings.dragThreshold * m_settings.dragThreshold) return;
        pointer.dragging = true;
        PointerEvent begin = eventFor(pointer);
        dragger->onBeginDrag(begin);
        // The drag takes over: the press ends without a click.
        pointer.eligibleForClick = false;
        // If one component takes both, it keeps the press and gets its onPointerUp at the real
        // release. Another one gets it now, and the reset keeps `pointerUp` from sending it again.
        if (pointer.press.get() != pointer.drag.get()) {
            if (auto* handler = as<PointerPressHandler>(pointer.press)) handler->onPointerUp(begin);
            pointer.press.reset();
        }
        return;  // the movement up to the threshold is not dragged
    }
    // A drag without threshold began in `pointerDown` with the click still open; its first
    // movement closes it here.
    if (pointer.press.get() == pointer.drag.get()) pointer.eligibleForClick = false;
    dragger = as<DragHandler>(pointer.drag);
    if (dragger) dragger->onDrag(eventFor(pointer));
}

void UiSystem::pointerUp(Pointer& pointer) {
    PointerEvent event = eventFor(pointer);
    // Looked up before any handler runs, since handlers can change what lies under the pointer.
    Component* under = findHandler<PointerPressHandler>(hitObject(pointer.position));
    // Copied and cleared before the handlers are called, so they find the pointer already
    // released. `event` was made earlier and still says whether it was dragging.
    Ref<Component> press = pointer.press;
    Ref<Component> drag = pointer.drag;
    bool click = pointer.eligibleForClick;
    bool dragging = pointer.dragging;
    pointer.down = false;
    pointer.dragging = false;
    pointer.press.reset();
    pointer.drag.reset();
    if (auto* handler = as<PointerPressHandler>(press)) {
        handler->onPointerUp(event);
        if (click && under == press.get()) {
            // A click needs press and release over the same component. It is resolved again,
            // because onPointerUp may have destroyed it.
            if (auto* still = as<PointerPressHandler>(press)) still->onPointerClick(event);
        }
    }
    if (dragging) {
        if (auto* dragger = as<DragHandler>(drag)) dragger->onEndDrag(event);
    }
}

// Sends enter and exit for every hover handler from `over` upwards, not just the nearest. Moving
// between two children of one parent therefore sends nothing to the parent. Exits go out before
// enters.
void UiSystem::hover(Pointer& pointer, GameObject* over) {
    m_hoverScratch.clear();
    for (GameObject* walk = over; walk; walk = walk->parent()) {
        for (const auto& component : walk->components()) {
            if (component->enabled() && dynamic_cast<PointerHoverHandler*>(component.get())) {
                m_hoverScratch.emplace_back(component.get());
            }
        }
    }
    auto contains = [](const std::vector<Ref<Component>>& list, const Component* item) {
        return std::any_of(list.begin(), list.end(), [item](const Ref<Component>& r) { return r.get() == item; });
    };
    PointerEvent event = eventFor(pointer);
    for (const Ref<Component>& old : m_hovered) {
        if (auto* handler = as<PointerHoverHandler>(old); handler && !contains(m_hoverScratch, old.get())) {
            handler->onPointerExit(event);
        }
    }
    for (const Ref<Component>& now : m_hoverScratch) {
        if (auto* handler = as<PointerHoverHandler>(now); handler && !contains(m_hovered, now.get())) {
            handler->onPointerEnter(event);
        }
    }
    // The old list becomes the scratch list of the next call, so both keep their memory.
    std::swap(m_hovered, m_hoverScratch);
}

// --- focus ----------------------------------------------------------------------------------

Selectable* UiSystem::selected() const {
    return m_selected.get();
}

void UiSystem::setSelected(Selectable* selectable) {
    m_selected = selectable;
}

// Tells whether keys may move the focus here, and gives the centre of the widget on the screen.
// `center` is left alone if the first test fails.
bool UiSystem::navigable(const Selectable& selectable, Vec2& center) const {
    if (selectable.navigation == NavigationMode::None || !selectable.isActiveAndEnabled() ||
        !selectable.isInteractable()) {
        return false;
    }
    Rect rect = placementOf(selectable.gameObject()).screenRect();
    center = {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
    // Not behind a hidden group, and inside every mask above it.
    for (const GameObject* walk = &selectable.gameObject(); walk; walk = walk->parent()) {
        if (const auto* group = walk->getComponent<FadingGroup>(); group && group->enabled() && group->alpha <= 0.0f) {
            return false;
        }
        if (const auto* mask = walk->getComponent<RectMask>(); mask && mask->enabled() && walk != &selectable.gameObject()) {
            // Only the centre has to lie inside the mask, so a widget cut off by less than half
            // can still be reached.
            if (!placementOf(*walk).screenRect().contains(center)) return false;
        }
    }
    return true;
}

// Returns the best widget in `direction`, or null if none lies that way. Without `from` the
// direction is ignored and a starting widget is chosen.
Selectable* UiSystem::findInDirection(const Selectable* from, Vec2 direction) const {
    Vec2 origin;
    if (from) {
        Rect rect = placementOf(from->gameObject()).screenRect();
        origin = {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
    }
    Selectable* best = nullptr;
    float bestScore = 0.0f;
    for (Selectable* candidate : m_selectables) {
        Vec2 center;
        if (candidate == from || !navigable(*candidate, center)) continue;
        if (!from) {
            // No focus yet: the top-left-most widget.
            float score = center.y * 4.0f - center.x;
            // Height weighs four times as much as the distance to the right: a centre at (100,
            // 300) scores 1100 and one at (10, 200) scores 790, so the higher one wins.
            if (!best || score > bestScore) {
                best = candidate;
                bestScore = score;
            }
            continue;
        }
        Vec2 offset = center - origin;
        // The length of the offset along the direction. A widget at the very same place gives 0
        // and is dropped by the next test.
        float along = offset.dot(direction);
        // Only what lies roughly that way (within about 70 degrees of the direction).
        if (along <= 0.3f * offset.length()) continue;
        // Near and in line wins: the projection over the squared distance.
        float score = along / std::max(offset.squaredLength(), 1e-6f);
        // Going right, an offset of (60, 80) scores 60 / 10000 = 0.006 and (200, 0) scores 200 /
        // 40000 = 0.005, so the nearer one wins although it lies aslant. On a tie the earlier in
        // the list stays.
        if (!best || score > bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

void UiSystem::processNavigation() {
    const Input& input = *m_input;
    Vec2 direction;
    // Later lines overwrite earlier ones: right wins over left, and up or down over both, so a
    // move is never diagonal.
    if (input.keyDown(Key::LeftArrow) || input.gamepadButtonDown(GamepadButton::DPadLeft)) direction = {-1.0f, 0.0f};
    if (input.keyDown(Key::RightArrow) || input.gamepadButtonDown(GamepadButton::DPadRight)) direction = {1.0f, 0.0f};
    if (input.keyDown(Key::UpArrow) || input.gamepadButtonDown(GamepadButton::DPadUp)) direction = {0.0f, 1.0f};
    if (input.keyDown(Key::DownArrow) || input.gamepadButtonDown(GamepadButton::DPadDown)) direction = {0.0f, -1.0f};
    const bool submit = input.keyDown(Key::Enter) || input.keyDown(Key::KeypadEnter) || input.keyDown(Key::Space) ||
                        input.gamepadButtonDown(GamepadButton::South);
    const bool moving = direction.x != 0.0f || direction.y != 0.0f;
    if (!moving && !submit) return;
    m_widgetInput = true;

    Selectable* current = m_selected.get();
    Vec2 ignored;
    // A focused widget that was hidden, masked or switched off counts as no focus.
    if (current && !navigable(*current, ignored)) current = nullptr;
    if (moving) {
        // Without a usable focus, any direction just picks the starting widget.
        if (!current) {
            current = findInDirection(nullptr, direction);
            m_selected = current;
        } else if (!(m_focusFromNavigation && current->onMove(direction))) {
            // The first key press only shows where the focus is.
            if (m_focusFromNavigation) {
                // Reached when onMove returned false; true means that the widget used the move
                // itself and keeps the focus. With nothing in that direction the focus stays too.
                if (Selectable* next = findInDirection(current, direction)) {
                    current = next;
                    m_selected = next;
                }
            }
        }
        if (current) m_focusFromNavigation = true;
        // A move and a submit in the same frame count as a move only.
        return;
    }
    // Submitting needs a shown focus, so a key press never reaches a widget the mouse used.
    if (submit && current && m_focusFromNavigation) current->onSubmit();
}

}  // namespace engine
