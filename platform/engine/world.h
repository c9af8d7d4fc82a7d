#pragma once
// The runtime: owns the scene objects, runs the frame loop in the fixed order of the runtime
// contract, keeps time, hosts the routine scheduler, the scene table and the engine-wide services
// (systems).
//
// One frame, in order: input (systems' frameBegin) -> physics steps (components' fixedUpdate,
// systems' fixedStep, routines waiting for a physics step) -> start steps -> per-frame steps -> due
// routines and delayed calls -> late per-frame steps -> systems' lateFrame and render ->
// end-of-frame routines -> destruction of objects marked for it -> scene switch if a load
// finished. Each systems' hook walks the systems in phase order (SystemPhase).

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/routine_scheduler.h"
#include "platform/engine/scene.h"

namespace lw {

// The frame phases of engine-wide systems, in frame order. Within each hook below, systems step in
// phase order (and in creation order within a phase), whoever asked for them first: input is
// latched before the interface dispatches what was fed (so a tap a script or bot feeds in the
// input phase reaches its handler in the same frame), animation poses are final before cameras
// follow them, and the listener has its camera's pose before audio mixes.
enum class SystemPhase { Input, Interface, Physics, Game, Cameras, Audio, Render };

// An engine-wide service stepped by the frame loop (physics, input, audio, rendering, ...). Every
// system declares its phase: static constexpr SystemPhase kPhase = SystemPhase::...;
class System {
  public:
    virtual ~System() = default;
    virtual void frameBegin() {}
    virtual void fixedStep(float /*dt*/) {}
    virtual void lateFrame() {}
    virtual void render() {}
    // Called after the old scene's objects are gone and before the new scene is built.
    virtual void sceneUnloaded() {}
};

// Code that builds an object tree; copies are made by running it again (see World::instantiate).
struct ObjectTemplate {
    std::string name;
    std::function<void(GameObject& root)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

struct WorldConfig {
    std::uint64_t seed = 0x5eed;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.f / 3.f;
    // An asynchronous load switches at the end of the frame after the one it was asked in, the
    // main thread waiting for its worker if need be, so that a run gives the same frames however
    // fast the worker is (recorded runs replay frame by frame).
    bool loadsWaitForWorker = false;
};

class World {
  public:
    explicit World(WorldConfig config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world the game code runs in. Exactly one exists at a time.
    static World& current();
    static bool exists();

    // ---- objects ----
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    // Copies a template. Position and rotation are world values; without them the copy keeps the
    // template's local pose (relative to `parent` when given). The copy of an active template runs
    // its creation and enabling steps before this returns (unless a scene is being built).
    GameObject& instantiate(const ObjectTemplate& objectTemplate, Transform* parent = nullptr);
    GameObject& instantiate(const ObjectTemplate& objectTemplate, Vec3 position, Quat rotation,
                            Transform* parent = nullptr);
    // Marks for destruction at the end of the frame.
    void destroy(GameObject& object);
    void destroy(Component& component);
    // Destroys at once, with the disabling and destruction steps; not from inside the object's own
    // lifecycle steps.
    void destroyImmediate(GameObject& object);
    void dontDestroyOnLoad(GameObject& object);

    // The first active object with the tag, or of the name, in creation order: the same object
    // however many were destroyed before (handle slots and list places are reused).
    GameObject* findWithTag(std::string_view tag) const;
    // Every active object with the tag, in creation order.
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    GameObject* findByName(std::string_view name) const;
    // Every component of type T (or of a type derived from it) that is not marked for
    // destruction, on objects active in the hierarchy unless `includeInactive`: what
    // getComponentsInChildren<T> on each root in turn finds, in the same order. Unlike that it
    // walks no tree: the first request for a type looks at every object once, and from then on the
    // world keeps that type's list as components are attached and destroyed, in walk order (put
    // in order again only after it gained a member or the tree's order changed). Meant for the
    // kinds there are a few of in a scene (people, spawn points, managers), not for every
    // collider: each destruction of one is a look through the list.
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) {
        std::vector<T*> out;
        for (Component* c : roster(typeid(T), &isOfType<T>)) {
            if (counts(*c, includeInactive)) out.push_back(detail::componentCast<T>(c));
        }
        return out;
    }
    // The first of those: what getComponentInChildren<T> on each root in turn finds first.
    template <class T>
    T* findObjectOfType(bool includeInactive = false) {
        for (Component* c : roster(typeid(T), &isOfType<T>)) {
            if (counts(*c, includeInactive)) return detail::componentCast<T>(c);
        }
        return nullptr;
    }
    const std::vector<GameObject*>& roots() const { return m_roots; }
    std::size_t objectCount() const { return m_objects.size(); }

    // ---- frame loop ----
    // One frame in which `unscaledDelta` seconds of real time have passed.
    void step(float unscaledDelta);
    void runFrames(int frames, float unscaledDelta);
    // One frame timed by the wall clock since the previous call (the desktop program).
    void stepRealtime();
    bool inFrame() const { return m_inFrame; }

    // ---- time ----
    double time() const { return m_time; }
    float deltaTime() const { return m_inFixedStep ? m_fixedDelta : m_delta; }
    float unscaledDeltaTime() const { return m_unscaledDelta; }
    double realtimeSinceStartup() const { return m_realtime; }
    double fixedTime() const { return m_fixedTime; }
    float fixedDeltaTime() const { return m_fixedDelta; }
    float timeScale() const { return m_timeScale; }
    void setTimeScale(float scale);
    std::uint64_t frameCount() const { return m_frame; }

    Random& random() { return m_random; }
    RoutineScheduler& routines() { return m_routines; }

    // ---- scenes ----
    SceneTable& scenes() { return m_scenes; }
    // Loads a registered scene; the switch happens at the end of the current frame (or at once
    // when called outside a frame). Returns false for an unknown index. The latest request wins:
    // it cancels an asynchronous load in flight and a switch queued for the end of the frame.
    bool loadScene(int buildIndex);
    // Prepares on a worker thread, switches at the end of the first frame after it is ready. See
    // SceneLoad for what a second request does. Null for an unknown index.
    std::shared_ptr<SceneLoad> loadSceneAsync(int buildIndex);
    int activeSceneIndex() const { return m_activeScene; }
    const std::string& activeSceneName() const;
    bool buildingScene() const { return m_deferWake > 0; }

    Event<int>& sceneLoaded() { return m_sceneLoaded; }     // after the new scene has woken
    Event<>& sceneUnloading() { return m_sceneUnloading; }  // before the old scene is torn down
    Event<>& suspended() { return m_suspended; }            // the program goes to the background
    Event<>& quitting() { return m_quitting; }              // the program is closing
    void requestQuit() { m_quitRequested = true; }
    bool quitRequested() const { return m_quitRequested; }
    void notifySuspended() { m_suspended.invoke(); }
    void notifyQuitting();

    // ---- engine-wide services ----
    // The world's one system of type T, made on first request. A system made from inside a
    // hook is stepped by that same hook when its phase is still to come.
    template <class T>
    T& system() {
        static_assert(std::is_base_of_v<System, T>);
        static_assert(
            requires { SystemPhase{T::kPhase}; },
            "a system declares its frame phase: static constexpr SystemPhase kPhase = ...;");
        auto it = m_systemIndex.find(typeid(T));
        if (it != m_systemIndex.end()) return static_cast<T&>(*it->second);
        auto owned = std::make_unique<T>(*this);
        T& ref = *owned;
        addSystem(typeid(T), T::kPhase, std::move(owned));
        return ref;
    }
    template <class T>
    T* findSystem() const {
        auto it = m_systemIndex.find(typeid(T));
        return it == m_systemIndex.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Frame-loop statistics for the simulator.
    struct Stats {
        std::size_t liveComponents = 0;
        std::size_t updateListSize = 0;
        std::size_t waitingRoutines = 0;
    };
    Stats stats() const;

  private:
    friend class GameObject;
    friend class Transform;
    friend class Component;

    // The components that take a step every frame (or physics step), in the order they started.
    struct StepList {
        std::vector<Component*> items;
        bool holes = false;  // removals left null entries to close
    };

    // Lifecycle plumbing.
    void registerObject(GameObject& object);
    void onParentChanged(GameObject& object, bool wasRoot);
    void onTagChanged(GameObject& object, const std::string& oldTag);
    void onComponentAttached(Component& component);
    void refresh(Component& component);
    void setActive(GameObject& object, bool active);
    void wakeTree(GameObject& root);
    void stopHostRoutines(GameObject& object);
    void addToLists(Component& c);
    void removeFromLists(Component& c);
    void tearDown(GameObject& object);
    void tearDown(Component& component);
    void processDestroyQueue();
    void switchScene(int buildIndex, std::shared_ptr<void> payload);
    bool asyncLoadDue(const SceneLoad& load) const;
    void finishAsyncLoad();
    void cancelAsyncLoad(int supersededBy);
    void reapCancelledLoads(bool wait);
    void addSystem(std::type_index type, SystemPhase phase, std::unique_ptr<System> system);
    // The kept list of one type's components (see findObjectsOfType), made on first request, in
    // walk order.
    using RosterMatch = bool (*)(Component*);
    template <class T>
    static bool isOfType(Component* c) {
        return detail::componentCast<T>(c) != nullptr;
    }
    const std::vector<Component*>& roster(std::type_index type, RosterMatch matches);
    void unroster(Component& component);  // from its destructor
    // What a walk from the roots takes of a kept list.
    static bool counts(const Component& c, bool includeInactive) {
        return !c.pendingDestroy() && (includeInactive || c.gameObject().activeInHierarchy());
    }
    // The order of the tree changed (an object moved to another parent, or among its siblings):
    // every kept list is put in walk order again when next asked for.
    void onTreeReordered() { ++m_treeOrder; }
    // Sorts components as a depth-first walk from the roots, in their order, meets them.
    void inWalkOrder(std::vector<Component*>& components) const;
    template <class F>
    void forEachSystem(F&& step);

    static void compact(StepList& list, int Component::*index);
    template <void (Component::*Step)(), std::uint8_t Skip, int Component::*Index>
    void runPhase(StepList& list);
    void runStarts();

    WorldConfig m_config;
    struct Roster {
        std::type_index type;
        RosterMatch matches;
        std::vector<Component*> members;
        std::uint64_t orderedAt = 0;  // the tree's order the members were sorted in; 0: not since
                                      // a member came
    };
    std::uint64_t m_treeOrder = 1;  // counts changes of the tree's order
    // Before the objects: their components leave the lists as they are freed.
    std::vector<Roster> m_rosters;
    std::vector<std::unique_ptr<GameObject>> m_objects;
    std::uint64_t m_objectsMade = 0;
    std::vector<GameObject*> m_roots;
    std::unordered_map<std::string, std::vector<GameObject*>> m_tags;
    StepList m_updateList, m_lateList, m_fixedList;
    std::vector<Component*> m_startList;
    int m_deferWake = 0;
    std::vector<Ref<GameObject>> m_destroyObjects;
    std::vector<Ref<Component>> m_destroyComponents;

    double m_time = 0, m_realtime = 0, m_fixedTime = 0, m_accumulator = 0;
    float m_delta = 0, m_unscaledDelta = 0, m_fixedDelta = 0.02f, m_timeScale = 1.f;
    std::uint64_t m_frame = 0;
    bool m_inFrame = false, m_inFixedStep = false;
    std::optional<std::chrono::steady_clock::time_point> m_lastRealtimeStep;

    Random m_random;
    RoutineScheduler m_routines;
    SceneTable m_scenes;
    int m_activeScene = -1;
    int m_pendingScene = -1;
    std::shared_ptr<SceneLoad> m_asyncLoad;
    std::vector<std::shared_ptr<SceneLoad>> m_cancelledLoads;  // workers still preparing
    Event<int> m_sceneLoaded;
    Event<> m_sceneUnloading, m_suspended, m_quitting;
    bool m_quitRequested = false;
    bool m_quitNotified = false;

    struct SystemEntry {
        std::unique_ptr<System> system;
        SystemPhase phase;
        std::size_t created;  // creation order, for teardown in reverse
    };
    std::vector<SystemEntry> m_systems;  // in phase order, stable
    std::unordered_map<std::type_index, System*> m_systemIndex;
    std::size_t m_systemsCreated = 0;
    std::vector<std::size_t*> m_systemCursors;  // the hooks walking m_systems right now
};

// Shorthands for the current world, in the game code's own style.
namespace Time {
inline float deltaTime() {
    return World::current().deltaTime();
}
inline float unscaledDeltaTime() {
    return World::current().unscaledDeltaTime();
}
inline float time() {
    return static_cast<float>(World::current().time());
}
inline float realtimeSinceStartup() {
    return static_cast<float>(World::current().realtimeSinceStartup());
}
inline float fixedDeltaTime() {
    return World::current().fixedDeltaTime();
}
inline float timeScale() {
    return World::current().timeScale();
}
inline void setTimeScale(float s) {
    World::current().setTimeScale(s);
}
inline std::uint64_t frameCount() {
    return World::current().frameCount();
}
}  // namespace Time

inline GameObject& createObject(std::string name, Transform* parent = nullptr) {
    return World::current().createObject(std::move(name), parent);
}
inline GameObject& instantiate(const ObjectTemplate& t, Transform* parent = nullptr) {
    return World::current().instantiate(t, parent);
}
inline GameObject& instantiate(const ObjectTemplate& t, Vec3 position, Quat rotation,
                               Transform* parent = nullptr) {
    return World::current().instantiate(t, position, rotation, parent);
}
inline void destroy(GameObject& object) {
    World::current().destroy(object);
}
inline void destroy(Component& component) {
    World::current().destroy(component);
}
inline GameObject* findWithTag(std::string_view tag) {
    return World::current().findWithTag(tag);
}

}  // namespace lw
