/*
 * Runs the main loop and object lifecycle of a component-based game engine. Each call to step
 * moves time forward, runs posted tasks and pending starts, then goes through fixed, normal and
 * late updates, rendering, destroys and finally a scene load. Components wait in m_startPending
 * until runStarts moves them into the three stage lists, which hold raw pointers, so compactLists
 * must drop dead components before their memory is freed. Destroys and scene loads are only
 * requested during a frame and carried out at its end. A scene that is not live, such as one being
 * built, gets no lifecycle calls until activateScene makes it live.
 */
#include "engine/core/engine.hpp"

#include "engine/core/guarded_call.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/store/key_value_store.hpp"

#include <algorithm>
#include <atomic>

namespace engine {
namespace {

// Non-owning pointer to the engine that Engine::current() returns. The first engine constructed
// claims it, and only that engine's destructor clears it.
std::atomic<Engine*> g_current{nullptr};
// Used for scenes that do not come from the build list. It is negative so that it cannot match a
// list position, and sceneNameAt returns an empty name for it.
constexpr int kPersistentBuildIndex = -1;
// A destroy that triggers further destroys is settled within the frame, up to this depth.
constexpr int kMaxDestroyRounds = 16;
// Background loads prepare over two frames so that loading screens can show progress.
constexpr float kPreparedProgress = 0.9f;
constexpr float kHalfPreparedProgress = 0.45f;

// Appends the root and its descendants depth first, parents before children. For a root with
// children A and B, where A has a child A1, the order is root, A, A1, B. Existing entries in out
// are kept, so several trees can be gathered into one list.
void collectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.transform().children()) collectSubtree(child->gameObject(), out);
}

}  // namespace

// Sets up the three built-in scenes and the system clocks. The templates scene is left not live,
// so attachComponent returns early for its components and they get no Awake, OnEnable or Start.
Engine::Engine(std::uint64_t seed)
    : m_mainThread(std::this_thread::get_id()),
      m_active(std::make_unique<Scene>(*this, "", kPersistentBuildIndex, Scene::Kind::Regular)),
      m_persistent(std::make_unique<Scene>(*this, "DontDestroyOnLoad", kPersistentBuildIndex, Scene::Kind::Persistent)),
      m_templates(std::make_unique<Scene>(*this, "Templates", kPersistentBuildIndex, Scene::Kind::Templates)),
      m_wallClock(std::make_unique<SystemWallClock>()),
      m_monotonicClock(std::make_unique<SystemMonotonicClock>()) {
    m_active->m_live = true;
    m_persistent->m_live = true;
    globalRandom().seed(seed);
    Engine* expected = nullptr;
    // The exchange succeeds only while no engine is registered, so a second engine still works but
    // has to be reached by reference rather than through current().
    if (!g_current.compare_exchange_strong(expected, this)) {
        log::warn("Engine: a second engine was created; Engine::current() keeps the first");
    }
}

Engine::~Engine() {
    // Scenes go first, with their disable and destroy calls, while systems still exist.
    for (Scene* scene : {m_active.get(), m_persistent.get()}) destroyTrees(scene->rootObjects());
    // Disable and destroy callbacks may have queued further destroys, which are settled here while
    // the scenes and systems are still alive.
    processDestroys();
    // Drops a background scene that was staged but not activated. Its components never had an
    // awake, so there are no callbacks to run for it.
    m_pendingLoad.reset();
    m_active.reset();
    m_persistent.reset();
    m_templates.reset();
    m_systems.clear();
    Engine* expected = this;
    // Clears the global pointer only if it still names this engine, so destroying a second engine
    // leaves the first one current.
    g_current.compare_exchange_strong(expected, nullptr);
}

namespace detail {
// A null what stands for a failure that carries no message, which is why it gets a separate log
// line instead of being formatted.
void reportComponentFailure(const Component& component, const char* step, const char* what) {
    if (what) {
        log::error("{}.{} on '{}' threw: {}", component.typeName(), step, component.gameObject().name(), what);
    } else {
        log::error("{}.{} on '{}' threw an unknown exception", component.typeName(), step, component.gameObject().name());
    }
}
}  // namespace detail

Engine& Engine::current() {
    Engine* engine = g_current.load();
    ENGINE_ASSERT(engine != nullptr, "no engine is running");
    return *engine;
}

// Unlike current(), gives null instead of asserting when no engine is registered, for callers that
// may run before or after the engine's lifetime.
Engine* Engine::tryCurrent() {
    return g_current.load();
}

// ---------------------------------------------------------------------------------------
// Frames

KeyValueStore& Engine::store() {
    if (!m_store) {
        // Nothing would be saved: say so once, and keep the game running on a memory store.
        log::warn("Engine: no save store was set; progress is kept in memory only");
        m_fallbackStore = KeyValueStore::openInMemory();
        m_store = m_fallbackStore.get();
    }
    return *m_store;
}

// Replaces either clock independently; a null argument leaves that clock as it is. Replacing a
// clock also clears the matching virtual pointer, because that pointer refers to an object the old
// unique_ptr has just deleted.
void Engine::setClocks(std::unique_ptr<WallClock> wall, std::unique_ptr<MonotonicClock> monotonic) {
    if (wall) {
        m_wallClock = std::move(wall);
        m_virtualWall = nullptr;
    }
    if (monotonic) {
        m_monotonicClock = std::move(monotonic);
        m_virtualMonotonic = nullptr;
    }
}

void Engine::useVirtualClocks(DateTime startUtc, int utcOffsetMinutes) {
    auto wall = std::make_unique<ManualWallClock>(startUtc, utcOffsetMinutes);
    auto monotonic = std::make_unique<ManualMonotonicClock>();
    // The raw pointers are taken before ownership moves into setClocks, so that step can still
    // advance the manual clocks afterwards.
    ManualWallClock* wallPointer = wall.get();
    ManualMonotonicClock* monotonicPointer = monotonic.get();
    setClocks(std::move(wall), std::move(monotonic));
    // Must come after setClocks, which resets both of these pointers to null.
    m_virtualWall = wallPointer;
    m_virtualMonotonic = monotonicPointer;
}

// Runs one whole frame, and the order is part of the contract. Starts come before the stages, so a
// component started in this frame is also updated in it. Destroys come after rendering, so objects
// flagged during the frame stay in memory until its end. The scene load comes last, when no stage
// list is being walked.
void Engine::step(double realDeltaSeconds) {
    // Only virtual clocks are driven from here. A zero or negative delta leaves them alone, so
    // they never run backwards.
    if (m_virtualWall && realDeltaSeconds > 0.0) {
        m_virtualWall->advanceSeconds(realDeltaSeconds);
        m_virtualMonotonic->advance(realDeltaSeconds);
    }
    m_time.beginFrame(realDeltaSeconds);
    drainPosted();
    runStarts();
    // May run no times or several times in a frame, as m_time decides. Routines waiting for a
    // fixed step resume inside the loop, once per step rather than once per frame.
    while (m_time.beginFixedStep()) {
        runStage(m_fixedList, Stage::FixedUpdate);
        // By index: a system may be added (get-or-create) from a call inside the loop.
        for (std::size_t i = 0; i < m_systems.size(); ++i) m_systems[i].system->fixedStep(*this);
        m_routines.resumeAfterFixedStep();
        m_time.endFixedStep();
    }
    runStage(m_updateList, Stage::Update);
    m_routines.resumeFrameWaits();
    runInvokes();
    for (std::size_t i = 0; i < m_systems.size(); ++i) m_systems[i].system->afterUpdate(*this);
    runStage(m_lateList, Stage::LateUpdate);
    for (std::size_t i = 0; i < m_systems.size(); ++i) m_systems[i].system->render(*this);
    m_routines.resumeEndOfFrame();
    processDestroys();
    processSceneLoad();
}

void Engine::runFrames(int count) {
    for (int i = 0; i < count; ++i) step(Time::kTargetFrameSeconds);
}

// Calls one stage on the components that are started, enabled, active and not being destroyed. A
// component that fails the test keeps its place in the list, so re-enabling it needs no new
// insertion or sort.
void Engine::runStage(std::vector<Component*>& list, Stage stage) {
    // Components join the lists when they start, at the start of a frame, so the list does
    // not grow here; destroyed ones stay in place (flagged) until the end of the frame.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = list[i];
        if (!component->m_started || !component->m_enabled || component->m_destroyRequested ||
            !component->m_owner->m_activeInHierarchy) {
            continue;
        }
        switch (stage) {
        case Stage::Update:
            callGuarded(*component, "Update", [component] { component->update(); });
            // The flag is read after the call, so a component gets at least one call before it can
            // leave this list. It leaves this stage's list only and stays in the others.
            if (component->m_skipsUpdate) m_stageNeedsCompact = true;
            break;
        case Stage::LateUpdate:
            callGuarded(*component, "LateUpdate", [component] { component->lateUpdate(); });
            if (component->m_skipsLateUpdate) m_stageNeedsCompact = true;
            break;
        case Stage::FixedUpdate:
            callGuarded(*component, "FixedUpdate", [component] { component->fixedUpdate(); });
            if (component->m_skipsFixedUpdate) m_stageNeedsCompact = true;
            break;
        }
    }
    // Erasing waits until the loop is over, because removing entries during it would shift the
    // indices and skip components.
    if (m_stageNeedsCompact) {
        m_stageNeedsCompact = false;
        switch (stage) {
        case Stage::Update: std::erase_if(list, [](Component* c) { return c->m_skipsUpdate; }); break;
        case Stage::LateUpdate: std::erase_if(list, [](Component* c) { return c->m_skipsLateUpdate; }); break;
        case Stage::FixedUpdate: std::erase_if(list, [](Component* c) { return c->m_skipsFixedUpdate; }); break;
        }
    }
}

// Adds newly started components to all three stage lists, sorting a list only when appending broke
// its order. If a list ends with execution order 0 and serial 9, a newcomer with order 0 and
// serial 12 is simply appended, while one with order -5, or with order 0 and serial 4, causes a
// sort.
void Engine::joinStageLists(const std::vector<Component*>& started) {
    if (started.empty()) return;
    // Sorted by execution order, then by attach order, which is the order the lists had when
    // every attached component was in them: leaving out the ones that never started (hidden
    // pages hold hundreds) changes no call order.
    auto before = [](const Component* a, const Component* b) {
        if (a->m_type->executionOrder != b->m_type->executionOrder) {
            return a->m_type->executionOrder < b->m_type->executionOrder;
        }
        // Serials come from a single counter, so two components do not tie and the unstable
        // std::sort still gives a fixed order.
        return a->m_attachSerial < b->m_attachSerial;
    };
    for (std::vector<Component*>* list : {&m_updateList, &m_lateList, &m_fixedList}) {
        bool sorted = true;
        for (Component* component : started) {
            if (!list->empty() && before(component, list->back())) sorted = false;
            list->push_back(component);
        }
        if (!sorted) std::sort(list->begin(), list->end(), before);
    }
}

// Starts the waiting components that are active and enabled, and hands them to the stage lists
// afterwards. Handled slots are set to null rather than erased, because a start may append to
// m_startPending and the loop relies on indices staying put.
void Engine::runStarts() {
    if (m_startPending.empty()) return;
    // Only the components waiting when the pass begins; ones created by a start wait for
    // the next frame.
    const std::size_t count = m_startPending.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = m_startPending[i];
        if (!component || component->m_dead || component->m_destroyRequested) {
            m_startPending[i] = nullptr;
            continue;
        }
        if (!component->isActiveAndEnabled()) {
            // Hidden pages hold many such components: they wait off the list until enabled.
            component->m_startParked = true;
            m_startPending[i] = nullptr;
            continue;
        }
        // Set before the call, so the component already counts as started while its own start
        // runs.
        component->m_started = true;
        m_startPending[i] = nullptr;
        m_justStarted.push_back(component);
        callGuarded(*component, "Start", [component] { component->start(); });
    }
    std::erase(m_startPending, nullptr);
    // A start may have destroyed a component that started before it in this pass.
    std::erase_if(m_justStarted, [](const Component* component) { return component->m_dead; });
    // Done after all starts of the pass, so a single sort per list at most is needed however many
    // components started.
    joinStageLists(m_justStarted);
    m_justStarted.clear();
}

// Runs the tasks other threads handed over through post. The queue is swapped out under the lock
// and run without it, so a task can call post itself without deadlocking; what it posts runs in
// the next frame. A std::exception from one task is logged and the rest still run.
void Engine::drainPosted() {
    {
        std::lock_guard lock(m_postedMutex);
        if (m_posted.empty()) return;
        m_postedRunning.swap(m_posted);
    }
    for (auto& task : m_postedRunning) {
        try {
            task();
        } catch (const std::exception& failure) {
            log::error("Posted task threw: {}", failure.what());
        }
    }
    m_postedRunning.clear();
}

// ---------------------------------------------------------------------------------------
// Lifecycle of components

void Engine::attachComponent(Component& component) {
    Scene& scene = component.gameObject().scene();
    if (!scene.isLive() && scene.kind() == Scene::Kind::Templates) return;
    if (!scene.isLive()) return;  // a scene being built: activateScene runs the lifecycle
    component.m_attachSerial = m_nextAttachSerial++;
    m_startPending.push_back(&component);
    if (m_deferLifecycle > 0) return;
    if (component.gameObject().activeInHierarchy()) {
        awakeIfNeeded(component);
        syncEnabled(component);
    }
}

void Engine::awakeIfNeeded(Component& component) {
    if (component.m_awoken || component.m_dead) return;
    // Set before the call, so activation changes made inside awake() cannot run it a second time.
    component.m_awoken = true;
    callGuarded(component, "Awake", [&component] { component.awake(); });
}

// Brings the OnEnable and OnDisable calls in line with the component's current state.
// m_enableCalled remembers which of the two was delivered last, so repeated calls with no change
// do nothing, and the two callbacks alternate. A component that has not awoken is left alone,
// which keeps Awake ahead of OnEnable.
void Engine::syncEnabled(Component& component) {
    GameObject& owner = component.gameObject();
    if (!owner.scene().isLive() || m_deferLifecycle > 0 || !component.m_awoken) return;
    bool wanted = component.m_enabled && owner.activeInHierarchy() && !component.m_dead &&
                  !component.m_destroyRequested;
    if (wanted && !component.m_enableCalled) {
        // Updated before the callback, so a nested syncEnabled from inside it sees the new state
        // and does not repeat the call.
        component.m_enableCalled = true;
        if (component.m_startParked && !component.m_started) {
            component.m_startParked = false;
            m_startPending.push_back(&component);
        }
        callGuarded(component, "OnEnable", [&component] { component.onEnable(); });
    } else if (!wanted && component.m_enableCalled) {
        component.m_enableCalled = false;
        callGuarded(component, "OnDisable", [&component] { component.onDisable(); });
        // Routines end with the disabling and are not resumed by a later enable. This comes after
        // onDisable, so one started in that callback is stopped too.
        m_routines.stopAllOwnedBy(component);
    }
}

// Recomputes the effective active flag of an object and its subtree, then runs callbacks for the
// objects whose flag changed. With an inactive parent, a child whose own flag is true still ends
// up inactive. The walk goes parent first, because each node reads its parent's fresh result.
void Engine::refreshActivation(GameObject& object) {
    std::vector<GameObject*> changed;
    // Flags first for the whole subtree, so callbacks see a consistent hierarchy.
    auto update = [&changed](GameObject& node, auto& self) -> void {
        GameObject* parent = node.parent();
        bool active = node.m_activeSelf && (!parent || parent->m_activeInHierarchy);
        if (active != node.m_activeInHierarchy) {
            node.m_activeInHierarchy = active;
            changed.push_back(&node);
        }
        for (Transform* child : node.transform().children()) self(child->gameObject(), self);
    };
    update(object, update);
    // The flags above are updated even when callbacks may not run; activateScene and
    // instantiateInto rely on them when they make the calls later.
    if (!object.scene().isLive() || m_deferLifecycle > 0) return;
    for (GameObject* node : changed) {
        // By index and re-checked: a callback may add components or flip activation again.
        for (std::size_t i = 0; i < node->m_components.size(); ++i) {
            Component& component = *node->m_components[i];
            if (node->m_activeInHierarchy) awakeIfNeeded(component);
            syncEnabled(component);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Objects

GameObject& Engine::createObject(std::string name, GameObject* parent) {
    Scene& scene = parent ? parent->scene() : *m_active;
    return scene.createObject(std::move(name), parent);
}

// Transfers ownership of a whole subtree between scenes. Only the unique_ptrs move, so object
// addresses and the pointers held by transforms and components stay valid. No lifecycle calls are
// made here.
void Engine::moveToScene(GameObject& root, Scene& target) {
    Scene& source = root.scene();
    if (&source == &target) return;
    std::vector<GameObject*> subtree;
    collectSubtree(root, subtree);
    for (GameObject* object : subtree) {
        auto found = std::find_if(source.m_objects.begin(), source.m_objects.end(),
                                  [object](const auto& owned) { return owned.get() == object; });
        if (found == source.m_objects.end()) continue;
        target.m_objects.push_back(std::move(*found));
        source.m_objects.erase(found);
        object->m_scene = &target;
    }
}

void Engine::dontDestroyOnLoad(GameObject& object) {
    if (object.parent()) {
        log::warn("DontDestroyOnLoad only works for root objects ('{}' has a parent)", object.name());
        return;
    }
    // activateScene tears down only the active scene, so objects owned by the persistent one
    // survive the change.
    moveToScene(object, *m_persistent);
}

// Copies one object with its components, then recurses into its children. Each original and its
// copy are recorded in mapping, which instantiateInto uses to redirect references. The caller must
// hold m_deferLifecycle above zero, or components could wake before the tree is complete.
GameObject* Engine::cloneTree(const GameObject& source, Scene& target, Transform* parent,
                              std::vector<std::pair<const Object*, Object*>>& mapping) {
    auto owned = std::make_unique<GameObject>(target, source.name());
    GameObject& copy = *owned;
    target.m_objects.push_back(std::move(owned));
    mapping.emplace_back(&source, &copy);
    copy.m_tag = source.m_tag;
    copy.m_layer = source.m_layer;
    // Only the object's own flag is copied. The effective flag depends on the new parent, so
    // refreshActivation works it out once the tree stands.
    copy.m_activeSelf = source.m_activeSelf;
    copy.m_transform.m_localPosition = source.m_transform.m_localPosition;
    copy.m_transform.m_localRotation = source.m_transform.m_localRotation;
    copy.m_transform.m_localScale = source.m_transform.m_localScale;
    if (parent) copy.m_transform.setParent(parent, false);
    else copy.m_transform.markDirty();
    for (const auto& component : source.m_components) {
        if (component->m_dead) continue;
        // A type without a clone function costs the copy that one component; the rest of the
        // object is still copied. References to the skipped component get no mapping and keep
        // pointing at the original.
        if (!component->m_type || !component->m_type->clone) {
            log::warn("Instantiate: {} on '{}' cannot be copied; skipped", component->typeName(), source.name());
            continue;
        }
        std::unique_ptr<Component> clone = component->m_type->clone(*component);
        Component& attached = copy.addComponent(std::move(clone), *component->m_type);
        mapping.emplace_back(component.get(), &attached);
    }
    for (Transform* child : source.m_transform.children()) {
        cloneTree(child->gameObject(), target, &copy.m_transform, mapping);
    }
    return &copy;
}

GameObject* Engine::instantiate(const GameObject& original, Transform* parent) {
    return instantiateInto(original, parent ? parent->gameObject().scene() : *m_active, parent);
}

// Clones a tree in three steps: copy it with the lifecycle held back, redirect references inside
// it, then wake it. Returns null if the original is already being destroyed or the parent lives in
// a scene other than the target.
GameObject* Engine::instantiateInto(const GameObject& original, Scene& target, Transform* parent) {
    if (original.destroyRequested()) {
        log::warn("Instantiate: '{}' is being destroyed", original.name());
        return nullptr;
    }
    if (parent && &parent->gameObject().scene() != &target) {
        log::warn("Instantiate: parent '{}' is not in scene '{}'", parent->gameObject().name(), target.name());
        return nullptr;
    }
    std::vector<std::pair<const Object*, Object*>> mapping;
    // A counter rather than a flag, so nested deferrals can overlap and only the outermost one
    // releases the callbacks.
    ++m_deferLifecycle;
    GameObject* root = cloneTree(original, target, parent, mapping);
    root->m_name = original.name() + "(Clone)";

    class TreeRemapper final : public ReferenceRemapper {
    public:
        explicit TreeRemapper(const std::vector<std::pair<const Object*, Object*>>& pairs) : m_pairs(pairs) {}
        // A reference to something inside the original tree becomes the matching copy, and
        // anything else is returned unchanged. A field naming a child of the original thus names
        // the copied child, while one naming an unrelated object is shared by both trees.
        Object* map(Object* object) const override {
            for (const auto& [from, to] : m_pairs) {
                if (from == object) return to;
            }
            return object;
        }

    private:
        const std::vector<std::pair<const Object*, Object*>>& m_pairs;
    } remapper(mapping);

    std::vector<GameObject*> subtree;
    collectSubtree(*root, subtree);
    // Remapping runs before any Awake, so the copies' callbacks do not see references into the
    // original tree.
    for (GameObject* object : subtree) {
        for (const auto& component : object->m_components) {
            for (const Field& field : component->m_type->fields) {
                if (field.remap) field.remap(*component, remapper);
            }
        }
    }
    --m_deferLifecycle;
    refreshActivation(*root);
    // refreshActivation visits only objects whose effective flag flipped, so this pass reaches
    // active ones whose flag did not. Components already handled are not called again, because
    // both helpers check what has been delivered.
    if (target.isLive() && m_deferLifecycle == 0) {
        for (GameObject* object : subtree) {
            if (!object->m_activeInHierarchy) continue;
            for (std::size_t i = 0; i < object->m_components.size(); ++i) {
                Component& component = *object->m_components[i];
                awakeIfNeeded(component);
                syncEnabled(component);
            }
        }
    }
    return root;
}

GameObject* Engine::instantiate(const GameObject& original, Vec3 position, float rotation, Transform* parent) {
    GameObject* copy = instantiate(original, parent);
    if (copy) {
        copy->transform().setPosition(position);
        copy->transform().setRotation(rotation);
    }
    return copy;
}

// Looks only at objects active in the hierarchy, so a hidden object gives null even when its name
// matches.
GameObject* Engine::find(std::string_view name) const {
    GameObject* found = nullptr;
    forEachLoadedObject([&](GameObject& object) {
        if (object.activeInHierarchy() && object.name() == name) found = &object;
        return found != nullptr;
    });
    return found;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    forEachLoadedObject([&](GameObject& object) {
        if (object.activeInHierarchy() && object.compareTag(tag)) found = &object;
        return found != nullptr;
    });
    return found;
}

std::vector<GameObject*> Engine::findGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    forEachLoadedObject([&](GameObject& object) {
        if (object.activeInHierarchy() && object.compareTag(tag)) found.push_back(&object);
        return false;
    });
    return found;
}

// ---------------------------------------------------------------------------------------
// Destroy

void Engine::destroy(Object* object, float delay) {
    if (!object || object->m_destroyRequested) return;
    if (delay > 0.0f) {
        // The queue holds a life token instead of the object, so the entry can outlive it.
        // processDestroys drops entries whose token no longer has an object.
        m_destroyQueue.push_back({object->lifeToken(), m_time.time() + delay});
        return;
    }
    object->m_destroyRequested = true;
    // Watching caches check destroy requests (a graphic going away stops catching pointers).
    if (auto* component = dynamic_cast<Component*>(object); component && component->m_owner &&
                                                            component->m_owner->transform().watched()) {
        Transform::touchWatched();
    }
    if (auto* gameObject = dynamic_cast<GameObject*>(object)) {
        std::vector<GameObject*> subtree;
        collectSubtree(*gameObject, subtree);
        for (GameObject* node : subtree) {
            if (node->m_transform.watched()) Transform::touchWatched();
            // The flags reach the whole subtree at once, so runStage skips these components for
            // the rest of the frame although they still exist.
            node->m_destroyRequested = true;
            for (auto& component : node->m_components) component->m_destroyRequested = true;
        }
    }
    m_destroyQueue.push_back({object->lifeToken(), m_time.time()});
}

// Carries out the due destroys in rounds, since OnDisable and OnDestroy may request more. It stops
// when nothing is due; whatever is left after the last round waits for the next frame.
void Engine::processDestroys() {
    for (int round = 0; round < kMaxDestroyRounds && !m_destroyQueue.empty(); ++round) {
        std::vector<GameObject*> trees;
        std::vector<Component*> singles;
        const double now = m_time.time();
        bool any = false;
        // Take what is due; later entries (delays) stay queued.
        std::erase_if(m_destroyQueue, [&](PendingDestroy& pending) {
            Object* target = pending.target->object;
            if (!target) return true;
            if (pending.due > now) return false;
            any = true;
            if (auto* gameObject = dynamic_cast<GameObject*>(target)) {
                trees.push_back(gameObject);
            } else if (auto* component = dynamic_cast<Component*>(target)) {
                singles.push_back(component);
            }
            return true;
        });
        if (!any) break;
        for (Component* component : singles) {
            // Its object may be going away too, in which case the tree handles it.
            if (std::find(trees.begin(), trees.end(), &component->gameObject()) == trees.end()) {
                destroySingleComponent(*component);
            }
        }
        destroyTrees(std::move(trees));
    }
}

// Runs the final callbacks for a group of objects without freeing them. All OnDisable calls come
// before the first OnDestroy, so no component in the group is dead while others are still being
// disabled. Callers must follow with compactLists before deleting anything.
void Engine::teardownComponents(const std::vector<GameObject*>& objects) {
    for (GameObject* object : objects) {
        // Flagging the whole group first keeps syncEnabled from re-enabling one of these
        // components when a callback changes activation.
        object->m_destroyRequested = true;
        object->m_tornDown = true;
        for (auto& component : object->m_components) component->m_destroyRequested = true;
    }
    for (GameObject* object : objects) {
        for (std::size_t i = 0; i < object->m_components.size(); ++i) {
            Component& component = *object->m_components[i];
            if (component.m_enableCalled) {
                component.m_enableCalled = false;
                callGuarded(component, "OnDisable", [&component] { component.onDisable(); });
            }
            m_routines.stopAllOwnedBy(component);
            cancelInvokes(component, {}, true);
        }
    }
    for (GameObject* object : objects) {
        for (std::size_t i = 0; i < object->m_components.size(); ++i) {
            Component& component = *object->m_components[i];
            if (component.m_awoken) callGuarded(component, "OnDestroy", [&component] { component.onDestroy(); });
            m_routines.stopAllOwnedBy(component);  // in case onDestroy started one
            component.m_dead = true;
        }
    }
}

// Destroys whole trees: callbacks first, then list cleanup, then detaching, then deletion. If both
// an object and its descendant are requested, only the outer one is collected, because its subtree
// already contains the other.
void Engine::destroyTrees(std::vector<GameObject*> roots) {
    if (roots.empty()) return;
    // A root inside another root's subtree is handled with that subtree.
    std::vector<GameObject*> objects;
    for (GameObject* root : roots) {
        bool nested = false;
        for (GameObject* other : roots) {
            if (other != root && root->transform().isChildOf(other->transform())) nested = true;
        }
        if (!nested) collectSubtree(*root, objects);
    }
    teardownComponents(objects);
    compactLists();
    std::vector<Scene*> scenes;
    for (GameObject* object : objects) {
        // Takes each requested root out of its parent, so a surviving parent is not left with a
        // child pointer to deleted memory.
        if (std::find(roots.begin(), roots.end(), object) != roots.end()) object->m_transform.detachFromParent();
        if (std::find(scenes.begin(), scenes.end(), &object->scene()) == scenes.end()) {
            scenes.push_back(&object->scene());
        }
    }
    for (Scene* scene : scenes) deleteDeadObjects(*scene);
}

// The single-component form of teardownComponents, for a component whose object lives on. The
// order matters: callbacks, marking it dead, then clearing the engine's lists.
void Engine::destroySingleComponent(Component& component) {
    if (component.m_dead) return;
    component.m_destroyRequested = true;
    if (component.m_enableCalled) {
        component.m_enableCalled = false;
        callGuarded(component, "OnDisable", [&component] { component.onDisable(); });
    }
    m_routines.stopAllOwnedBy(component);
    cancelInvokes(component, {}, true);
    if (component.m_awoken) callGuarded(component, "OnDestroy", [&component] { component.onDestroy(); });
    m_routines.stopAllOwnedBy(component);
    component.m_dead = true;
    compactLists();
    if (component.gameObject().transform().watched()) Transform::touchWatched();
    auto& owned = component.gameObject().m_components;
    // Erasing the owner's unique_ptr frees the component, so the reference must not be used after
    // this line.
    std::erase_if(owned, [&component](const auto& candidate) { return candidate.get() == &component; });
}

void Engine::deleteDeadObjects(Scene& scene) {
    // Children are detached first so that no transform points at a deleted parent.
    std::vector<std::unique_ptr<GameObject>> doomed;
    // The partition is stable, so the surviving objects keep their relative order in the scene.
    auto keep = std::stable_partition(scene.m_objects.begin(), scene.m_objects.end(),
                                      [](const auto& object) { return !object->m_tornDown; });
    for (auto it = keep; it != scene.m_objects.end(); ++it) doomed.push_back(std::move(*it));
    scene.m_objects.erase(keep, scene.m_objects.end());
    // Links are cut for the whole batch before anything is freed, so the order in which doomed
    // deletes its objects does not matter.
    for (auto& object : doomed) {
        for (Transform* child : object->m_transform.m_children) child->m_parent = nullptr;
        object->m_transform.m_children.clear();
        object->m_transform.detachFromParent();
    }
    doomed.clear();
}

// Removes dead components from the lists of raw pointers and drops their invokes. It has to run
// after m_dead is set and before the memory is released. Null slots left by runStarts are kept, as
// runStarts erases those itself.
void Engine::compactLists() {
    auto dead = [](const Component* component) { return component && component->m_dead; };
    for (auto* list : {&m_updateList, &m_lateList, &m_fixedList, &m_startPending, &m_justStarted}) {
        std::erase_if(*list, dead);
    }
    std::erase_if(m_invokes, [](const InvokeEntry& entry) { return entry.owner->m_dead; });
}

// ---------------------------------------------------------------------------------------
// Named calls

void Engine::addInvoke(Component& owner, std::string_view operation, float delay, float interval) {
    const Operation* op = owner.m_type ? owner.m_type->findOperation(operation) : nullptr;
    if (!op) {
        log::warn("Invoke: {} has no operation '{}'", owner.typeName(), operation);
        return;
    }
    m_invokes.push_back({&owner, op, m_time.time() + std::max(0.0f, delay), interval, m_time.frameCount(), false});
}

// Entries are only flagged, since this may be called from an operation that runInvokes is
// executing, and erasing would shift its indices.
void Engine::cancelInvokes(const Component& owner, std::string_view operation, bool all) {
    for (InvokeEntry& entry : m_invokes) {
        if (entry.owner == &owner && (all || entry.operation->name == operation)) entry.cancelled = true;
    }
}

// An empty operation name matches any pending call of the owner.
bool Engine::hasInvoke(const Component& owner, std::string_view operation) const {
    return std::any_of(m_invokes.begin(), m_invokes.end(), [&](const InvokeEntry& entry) {
        return !entry.cancelled && entry.owner == &owner && (operation.empty() || entry.operation->name == operation);
    });
}

// Runs the invokes that are due, each at most once per frame. The count is fixed up front, so
// entries added by a call are not visited in this pass.
void Engine::runInvokes() {
    if (m_invokes.empty()) return;
    const double now = m_time.time();
    const std::size_t count = m_invokes.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Copy: the call may add invokes and move the vector.
        InvokeEntry entry = m_invokes[i];
        // The frame check holds back an invoke made in the current frame even with no delay: one
        // added in frame 7 runs in frame 8 at the earliest.
        if (entry.cancelled || entry.due > now || entry.frame >= m_time.frameCount()) continue;
        if (entry.owner->m_destroyRequested) {
            m_invokes[i].cancelled = true;
            continue;
        }
        if (entry.interval < 0.0) {
            // The entry is updated before the call, so an operation that cancels itself is not
            // overwritten afterwards, and hasInvoke no longer reports a one-time call from within
            // it.
            m_invokes[i].cancelled = true;
        } else {
            // Counts from the current time rather than the old due time, so missed repeats are not
            // made up. With interval 0.5, a call due at 1.0 that runs at 1.02 is next due at 1.52.
            // The small minimum keeps the next due time ahead of now for a zero interval.
            m_invokes[i].due = now + std::max(entry.interval, 1e-6);
        }
        callOperation(*entry.owner, *entry.operation, {});
    }
    std::erase_if(m_invokes, [](const InvokeEntry& entry) { return entry.cancelled; });
}

// Calls an operation on an active object found by name. From another thread the call is posted to
// the main one, with the names copied into strings because the views may not last until the task
// runs.
bool Engine::sendMessage(std::string_view objectName, std::string_view operation, std::string text) {
    if (!isMainThread()) {
        post([this, name = std::string(objectName), op = std::string(operation), arg = std::move(text)]() mutable {
            sendMessage(name, op, std::move(arg));
        });
        // Here true means only that the message was queued; a missing target shows up later as a
        // warning in the log.
        return true;
    }
    GameObject* target = find(objectName);
    if (!target) {
        log::warn("SendMessage {}: no active object named '{}'", operation, objectName);
        return false;
    }
    return target->sendMessage(operation, OperationArgument(std::move(text)));
}

// May be called from any thread, as the queue is guarded by the mutex that drainPosted also takes.
// The task runs at the start of a later frame.
void Engine::post(std::function<void()> task) {
    std::lock_guard lock(m_postedMutex);
    m_posted.push_back(std::move(task));
}

// ---------------------------------------------------------------------------------------
// Scenes

void Engine::addScene(std::string name, SceneBuilder builder) {
    ENGINE_ASSERT(!hasScene(name), "scene added twice");
    m_sceneList.push_back({std::move(name), std::move(builder)});
}

bool Engine::hasScene(std::string_view name) const {
    return buildIndexOf(name) >= 0;
}

int Engine::buildIndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < m_sceneList.size(); ++i) {
        if (m_sceneList[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// Gives an empty view for an index out of range. The view points into m_sceneList, so it should
// not be kept across addScene, which may move the strings.
std::string_view Engine::sceneNameAt(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= sceneCount()) return {};
    return m_sceneList[static_cast<std::size_t>(buildIndex)].name;
}

void Engine::addSceneActivatedListener(std::function<void(Scene&)> listener) {
    m_sceneActivatedListeners.push_back(std::move(listener));
}

// Only files a request, so true means the name is known, not that the scene has loaded. The
// current scene stays active until processSceneLoad runs at the end of the frame.
bool Engine::loadScene(std::string_view name) {
    int index = buildIndexOf(name);
    if (index < 0) {
        log::error("LoadScene: no scene named '{}' in the build list", name);
        return false;
    }
    return requestLoad(index, nullptr);
}

bool Engine::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        log::error("LoadScene: no scene with build index {}", buildIndex);
        return false;
    }
    return requestLoad(buildIndex, nullptr);
}

// Returns a handle for following the load, or null for an unknown name. The switch waits until the
// handle's allowSceneActivation is set.
std::shared_ptr<SceneLoad> Engine::loadSceneAsync(std::string_view name) {
    int index = buildIndexOf(name);
    if (index < 0) {
        log::error("LoadSceneAsync: no scene named '{}' in the build list", name);
        return nullptr;
    }
    auto handle = std::make_shared<SceneLoad>();
    handle->m_sceneName = std::string(name);
    requestLoad(index, handle);
    return handle;
}

bool Engine::requestLoad(int buildIndex, std::shared_ptr<SceneLoad> handle) {
    if (m_pendingLoad && m_pendingLoad->handle) {
        // A newer request replaces one still preparing.
        m_pendingLoad->handle->m_failed = true;
        m_pendingLoad->handle->m_done = true;
    }
    m_pendingLoad = std::make_unique<PendingLoad>();
    m_pendingLoad->buildIndex = buildIndex;
    m_pendingLoad->handle = std::move(handle);
    return true;
}

// Builds a scene that is not yet live, so the builder can add objects without any callbacks
// running. A missing builder gives an empty scene. Failure gives null with error filled in,
// whether the builder returned false or threw a std::exception.
std::unique_ptr<Scene> Engine::buildScene(int buildIndex, std::string& error) {
    const SceneEntry& entry = m_sceneList[static_cast<std::size_t>(buildIndex)];
    auto scene = std::make_unique<Scene>(*this, entry.name, buildIndex, Scene::Kind::Regular);
    bool built = false;
    try {
        built = entry.builder ? entry.builder(*scene, error) : true;
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    if (!built) {
        if (error.empty()) error = "the scene builder failed";
        return nullptr;
    }
    return scene;
}

// Moves a pending load on by one step. A plain load builds and activates in one go. A background
// load shows 0.45 after the first frame, is built and shows 0.9 after the second, and can activate
// from the third. If building fails, the old scene simply stays active.
void Engine::processSceneLoad() {
    if (!m_pendingLoad) return;
    PendingLoad& pending = *m_pendingLoad;
    if (pending.handle) {
        // Background load: prepare over two frames, then wait for activation.
        ++pending.framesWaited;
        if (pending.framesWaited == 1) {
            pending.handle->m_progress = kHalfPreparedProgress;
            return;
        }
        if (!pending.staged) {
            std::string error;
            pending.staged = buildScene(pending.buildIndex, error);
            if (!pending.staged) {
                log::error("Scene '{}' failed to load: {}", pending.handle->m_sceneName, error);
                pending.handle->m_failed = true;
                pending.handle->m_done = true;
                m_pendingLoad.reset();
                return;
            }
            pending.handle->m_progress = kPreparedProgress;
            return;
        }
        if (!pending.handle->allowSceneActivation) return;
        std::shared_ptr<SceneLoad> handle = pending.handle;
        std::unique_ptr<Scene> staged = std::move(pending.staged);
        // Cleared before activation, so a load requested by an awake or a listener in the new
        // scene is kept as the next one. The handle and the staged scene are moved to locals first
        // because this frees pending.
        m_pendingLoad.reset();
        activateScene(std::move(staged));
        handle->m_progress = 1.0f;
        handle->m_done = true;
        return;
    }
    std::string error;
    int buildIndex = pending.buildIndex;
    m_pendingLoad.reset();
    std::unique_ptr<Scene> staged = buildScene(buildIndex, error);
    if (!staged) {
        log::error("Scene '{}' failed to load: {}", m_sceneList[static_cast<std::size_t>(buildIndex)].name, error);
        return;
    }
    activateScene(std::move(staged));
}

// Replaces the active scene: tears down and frees the old one, then makes the new one live, wakes
// its objects and tells systems and listeners. Starts are only queued here and run in the next
// frame.
void Engine::activateScene(std::unique_ptr<Scene> scene) {
    // Tear down the old scene: every disable call first, then every destroy call.
    std::vector<GameObject*> all;
    for (GameObject* root : m_active->rootObjects()) collectSubtree(*root, all);
    // Picks up objects the scene owns that were not reached from its roots, so they get their
    // disable and destroy calls too.
    for (const auto& object : m_active->m_objects) {
        if (std::find(all.begin(), all.end(), object.get()) == all.end()) all.push_back(object.get());
    }
    teardownComponents(all);
    compactLists();
    // Delayed destroys of the old scene's objects are moot now.
    std::unique_ptr<Scene> old = std::move(m_active);
    Transform::touchWatched();
    // All links are cleared before the scene is freed, because its objects are deleted one after
    // another and none may follow a pointer to one already gone.
    for (auto& object : old->m_objects) {
        for (Transform* child : object->m_transform.m_children) child->m_parent = nullptr;
        object->m_transform.m_children.clear();
        object->m_transform.m_parent = nullptr;
    }
    old.reset();

    m_active = std::move(scene);
    m_active->m_live = true;
    // Every object exists before the first awake runs.
    for (const auto& object : m_active->m_objects) {
        for (const auto& component : object->m_components) {
            // attachComponent gave no serials while the scene was being built, so they are
            // assigned here in object order, which settles the call order among components of
            // equal execution order.
            component->m_attachSerial = m_nextAttachSerial++;
            m_startPending.push_back(component.get());
        }
    }
    // By index and with the size read anew, since an awake may create objects in this scene and so
    // reallocate m_objects.
    for (std::size_t i = 0; i < m_active->m_objects.size(); ++i) {
        GameObject* object = m_active->m_objects[i].get();
        if (!object->m_activeInHierarchy || object->m_destroyRequested) continue;
        for (std::size_t c = 0; c < object->m_components.size(); ++c) {
            Component& component = *object->m_components[c];
            awakeIfNeeded(component);
            syncEnabled(component);
        }
    }
    for (std::size_t i = 0; i < m_systems.size(); ++i) m_systems[i].system->sceneActivated(*this, *m_active);
    for (auto& listener : m_sceneActivatedListeners) listener(*m_active);
}

}  // namespace engine
