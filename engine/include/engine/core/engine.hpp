#pragma once
// The engine: scenes of game objects, the frame and physics-step loop with its lifecycle
// calls, routines, delayed calls and destroys, and the engine layers hooked in as systems.
// One engine exists at a time; `Engine::current()` reaches it from code without a component.
#include "engine/core/clock.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/routine_scheduler.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace engine {

class Engine;
class KeyValueStore;
class Resources;

/// An engine layer hooked into the frame (physics, animation, rendering...). Owned by the
/// engine and destroyed after every scene, so components may still reach it on teardown.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// After the FixedUpdate calls of a physics step: step the simulation, report contacts.
    virtual void fixedStep(Engine& /*engine*/) {}
    /// After Update and the routines, before LateUpdate (animation).
    virtual void afterUpdate(Engine& /*engine*/) {}
    /// After LateUpdate (drawing).
    virtual void render(Engine& /*engine*/) {}
    /// After a newly loaded scene has become active and its objects are awake.
    virtual void sceneActivated(Engine& /*engine*/, Scene& /*scene*/) {}
};

/// Builds a scene's objects. Returns false with `error` set when the scene cannot be built;
/// the current scene then stays.
using SceneBuilder = std::function<bool(Scene& scene, std::string& error)>;

/// Progress of a background scene load. Progress goes 0 ... 0.9 while the scene is being
/// prepared; with `allowSceneActivation` false it then waits at 0.9.
class SceneLoad {
public:
    const std::string& sceneName() const { return m_sceneName; }
    float progress() const { return m_progress; }
    bool isDone() const { return m_done; }
    bool failed() const { return m_failed; }
    bool allowSceneActivation = true;

private:
    friend class Engine;
    std::string m_sceneName;
    float m_progress = 0.0f;
    bool m_done = false;
    bool m_failed = false;
};

class Engine {
public:
    /// Seeds the process-wide random generator, so a run is repeatable from its seed.
    explicit Engine(std::uint64_t seed = 0);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The live engine. Asserts when there is none.
    static Engine& current();
    static Engine* tryCurrent();

    Time& time() { return m_time; }
    const Time& time() const { return m_time; }
    ComponentRegistry& registry() { return m_registry; }
    LayerTable& layers() { return m_layers; }
    RoutineScheduler& routines() { return m_routines; }

    /// Calendar time for game code (daily bonus, sign-in, quests); the system clock unless
    /// replaced. Game code never reads the machine's clock directly.
    WallClock& wallClock() { return *m_wallClock; }
    /// Elapsed real time that survives time scale (refills).
    MonotonicClock& monotonicClock() { return *m_monotonicClock; }
    void setClocks(std::unique_ptr<WallClock> wall, std::unique_ptr<MonotonicClock> monotonic);
    /// Manual clocks that advance with each frame's real-time delta (headless runs and tests),
    /// starting at `startUtc` with a fixed local offset.
    void useVirtualClocks(DateTime startUtc, int utcOffsetMinutes = 0);

    /// The save store game code reads and writes; owned by the caller, which outlives the
    /// engine (the app opens it, tests use an in-memory one). Without one, a warning and an
    /// in-memory store.
    KeyValueStore& store();
    bool hasStore() const { return m_store != nullptr; }
    void setStore(KeyValueStore* store) { m_store = store; }

    /// The asset folder game code reads text resources from; null until the app sets it.
    const Resources* resources() const { return m_resources; }
    void setResources(const Resources* resources) { m_resources = resources; }

    // --- frames -------------------------------------------------------------------------
    /// Runs one frame, `realDeltaSeconds` of real time after the previous one.
    void step(double realDeltaSeconds = Time::kTargetFrameSeconds);
    /// Runs frames on the virtual clock (1/60 s each).
    void runFrames(int count);

    // --- systems ------------------------------------------------------------------------
    template <typename T, typename... Args>
    T& addSystem(Args&&... args) {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& result = *system;
        m_systems.push_back({systemTypeId<T>(), std::move(system)});
        return result;
    }
    template <typename T>
    T* system() const {
        for (const auto& entry : m_systems) {
            if (entry.type == systemTypeId<T>()) return static_cast<T*>(entry.system.get());
        }
        return nullptr;
    }

    // --- objects ------------------------------------------------------------------------
    /// Creates an object in the active scene (under `parent`, in the parent's scene).
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    /// Copies an object tree (a template or a live object); references inside the tree are
    /// re-pointed to the copy. The copy keeps the original's local placement under `parent`.
    GameObject* instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject* instantiate(const GameObject& original, Vec3 position, float rotation,
                            Transform* parent = nullptr);
    /// As instantiate, into a given scene (a scene being built gets its lifecycle later).
    GameObject* instantiateInto(const GameObject& original, Scene& scene, Transform* parent = nullptr);
    /// Destroys an object (with its subtree) or a single component at the end of the frame,
    /// or after `delay` seconds of scaled time. Requests for gone objects are ignored.
    void destroy(Object* object, float delay = 0.0f);
    /// Moves a root object (and its subtree) to the persistent scene.
    void dontDestroyOnLoad(GameObject& object);

    /// The first active object with this name in the loaded scenes.
    GameObject* find(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) const;
    template <typename T>
    T* findObjectOfType(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const;

    /// Holder of template trees (prefabs): objects there never get lifecycle calls.
    Scene& templates() { return *m_templates; }

    // --- messages -----------------------------------------------------------------------
    /// Calls `operation` with a text argument on every component of the active object named
    /// `objectName`. From another thread the call is queued to the start of the next frame.
    /// Returns false when called on the main thread and nothing received it.
    bool sendMessage(std::string_view objectName, std::string_view operation, std::string text);
    /// Queues a task for the main thread (start of the next frame). Safe from any thread.
    void post(std::function<void()> task);
    bool isMainThread() const { return std::this_thread::get_id() == m_mainThread; }

    // --- scenes -------------------------------------------------------------------------
    /// Adds a scene to the build list; its build index is its position in the list.
    void addScene(std::string name, SceneBuilder builder);
    bool hasScene(std::string_view name) const;
    int sceneCount() const { return static_cast<int>(m_sceneList.size()); }
    int buildIndexOf(std::string_view name) const;
    /// The name at a build index; empty when out of range.
    std::string_view sceneNameAt(int buildIndex) const;
    /// Requests a scene change at the end of this frame. Returns false at once (with an
    /// error line) for a scene not in the build list.
    bool loadScene(std::string_view name);
    bool loadScene(int buildIndex);
    /// Starts a background load; null (with an error line) for an unknown scene.
    std::shared_ptr<SceneLoad> loadSceneAsync(std::string_view name);
    Scene& activeScene() { return *m_active; }
    Scene& persistentScene() { return *m_persistent; }
    /// Called after each scene activation (after the systems' notice).
    void addSceneActivatedListener(std::function<void(Scene&)> listener);

    // Internals used by GameObject and Component.
    void attachComponent(Component& component);
    void refreshActivation(GameObject& object);
    void syncEnabled(Component& component);
    void addInvoke(Component& owner, std::string_view operation, float delay, float interval);
    void cancelInvokes(const Component& owner, std::string_view operation, bool all);
    bool hasInvoke(const Component& owner, std::string_view operation) const;
    void moveToScene(GameObject& root, Scene& target);

private:
    // Systems are looked up every frame (and by pointer-heavy game code several times a frame),
    // so a type is known by the address of a per-type tag: one pointer compare per entry, where
    // comparing type_info may compare mangled names.
    template <typename T>
    struct SystemTypeTag {
        static constexpr char tag = 0;
    };
    template <typename T>
    static const void* systemTypeId() {
        return &SystemTypeTag<std::remove_cv_t<T>>::tag;
    }
    struct SystemEntry {
        const void* type;
        std::unique_ptr<EngineSystem> system;
    };
    struct InvokeEntry {
        Component* owner;
        const Operation* operation;
        double due;
        double interval;  // negative: once
        std::int64_t frame;
        bool cancelled;
    };
    struct PendingDestroy {
        std::shared_ptr<detail::LifeToken> target;
        double due;
    };
    struct SceneEntry {
        std::string name;
        SceneBuilder builder;
    };
    struct PendingLoad {
        int buildIndex = -1;
        std::shared_ptr<SceneLoad> handle;  // null for a plain load
        int framesWaited = 0;
        std::unique_ptr<Scene> staged;
    };
    enum class Stage { Update, LateUpdate, FixedUpdate };

    void runStage(std::vector<Component*>& list, Stage stage);
    void joinStageLists(const std::vector<Component*>& started);
    void runStarts();
    void runInvokes();
    void drainPosted();
    void processDestroys();
    void processSceneLoad();
    bool requestLoad(int buildIndex, std::shared_ptr<SceneLoad> handle);
    std::unique_ptr<Scene> buildScene(int buildIndex, std::string& error);
    void activateScene(std::unique_ptr<Scene> scene);
    void destroyTrees(std::vector<GameObject*> roots);
    void destroySingleComponent(Component& component);
    void teardownComponents(const std::vector<GameObject*>& objects);
    void deleteDeadObjects(Scene& scene);
    void compactLists();
    void awakeIfNeeded(Component& component);
    GameObject* cloneTree(const GameObject& source, Scene& target, Transform* parent,
                          std::vector<std::pair<const Object*, Object*>>& mapping);
    template <typename Visit>
    void forEachLoadedObject(Visit visit) const;

    std::thread::id m_mainThread;
    Time m_time;
    ComponentRegistry m_registry;
    LayerTable m_layers;
    RoutineScheduler m_routines{m_time};

    std::unique_ptr<Scene> m_active;
    std::unique_ptr<Scene> m_persistent;
    std::unique_ptr<Scene> m_templates;
    std::vector<SceneEntry> m_sceneList;
    std::unique_ptr<PendingLoad> m_pendingLoad;
    std::vector<std::function<void(Scene&)>> m_sceneActivatedListeners;

    std::vector<Component*> m_updateList;
    std::vector<Component*> m_lateList;
    std::vector<Component*> m_fixedList;
    // Per-stage lists hold only started components; a component joins them with its start.
    std::vector<Component*> m_startPending;
    std::vector<Component*> m_justStarted;  // reused by every start pass
    std::uint64_t m_nextAttachSerial = 0;
    bool m_stageNeedsCompact = false;
    int m_deferLifecycle = 0;  // > 0 while a tree is being built: lifecycle runs afterwards

    std::vector<InvokeEntry> m_invokes;
    std::vector<PendingDestroy> m_destroyQueue;

    std::mutex m_postedMutex;
    std::vector<std::function<void()>> m_posted;
    std::vector<std::function<void()>> m_postedRunning;

    std::vector<SystemEntry> m_systems;

    KeyValueStore* m_store = nullptr;
    const Resources* m_resources = nullptr;
    std::unique_ptr<KeyValueStore> m_fallbackStore;
    std::unique_ptr<WallClock> m_wallClock;
    std::unique_ptr<MonotonicClock> m_monotonicClock;
    ManualWallClock* m_virtualWall = nullptr;  // set while virtual clocks are in use
    ManualMonotonicClock* m_virtualMonotonic = nullptr;
};

template <typename Visit>
void Engine::forEachLoadedObject(Visit visit) const {
    for (const Scene* scene : {m_active.get(), m_persistent.get()}) {
        for (const auto& object : scene->objects()) {
            if (!object->destroyRequested() && visit(*object)) return;
        }
    }
}

template <typename T>
T* Engine::findObjectOfType(bool includeInactive) const {
    T* found = nullptr;
    forEachLoadedObject([&](GameObject& object) {
        if (!includeInactive && !object.activeInHierarchy()) return false;
        found = object.getComponent<T>();
        return found != nullptr;
    });
    return found;
}

template <typename T>
std::vector<T*> Engine::findObjectsOfType(bool includeInactive) const {
    std::vector<T*> found;
    forEachLoadedObject([&](GameObject& object) {
        if (!includeInactive && !object.activeInHierarchy()) return false;
        for (T* match : object.getComponents<T>()) found.push_back(match);
        return false;
    });
    return found;
}

}  // namespace engine
