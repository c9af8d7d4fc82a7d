/*
 * Owns the game objects and systems and drives them frame by frame. step runs the fixed steps,
 * starts, updates, routines, delayed calls, late updates and rendering in that order, then empties
 * the destroy queue and last of all switches scenes. refresh compares a component's flags with its
 * state and wakes, enables or disables it; activation, instantiation, attaching and tear-down rely
 * on it. Callbacks may add or destroy things while a list is being walked, so the walks use
 * handles, indexes and emptied entries, and destroy requests are queued.
 */
#include "platform/engine/world.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/engine/log.h"

namespace lw {
namespace {
World* s_current = nullptr;

// destroy marks only the object it is given, so a descendant learns of its coming end by looking
// up the chain.
bool pendingInChain(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (t->gameObject().pendingDestroy()) return true;
    }
    return false;
}

// Pre-order list of an object and its descendants, as handles: callbacks may destroy any of them.
void collectTree(GameObject& root, std::vector<Ref<GameObject>>& out) {
    out.emplace_back(root);
    for (Transform* c : root.transform().children()) collectTree(c->gameObject(), out);
}
}  // namespace

World::World(WorldConfig config)
    : m_config(config), m_fixedDelta(config.fixedDeltaTime), m_random(config.seed) {
    if (s_current) {
        log::error("a second world was created while one exists");
        std::abort();
    }
    s_current = this;
}

World::~World() {
    // Objects go first: their disabling steps still talk to the services.
    std::vector<Ref<GameObject>> roots(m_roots.begin(), m_roots.end());
    // Handles, because tearing one root down runs callbacks that may end another.
    for (auto& r : roots) {
        if (GameObject* o = r.get()) tearDown(*o);
    }
    m_destroyObjects.clear();
    m_destroyComponents.clear();
    m_routines.clear();
    // No worker outlives the world: their preparations may use what the world's scenes own.
    if (m_asyncLoad) cancelAsyncLoad(-1);
    // Waits for each remaining worker, however long its preparation still takes.
    reapCancelledLoads(true);
    // Systems go in reverse creation order: one made by another's constructor is a dependency.
    while (!m_systems.empty()) {
        // The list is sorted by phase, not by age, so the youngest has to be searched for.
        auto last = std::max_element(
            m_systems.begin(), m_systems.end(),
            [](const SystemEntry& a, const SystemEntry& b) { return a.created < b.created; });
        // Moved out first, so that neither the list nor the index refers to the system while its
        // destructor runs.
        std::unique_ptr<System> doomed = std::move(last->system);
        m_systems.erase(last);
        std::erase_if(m_systemIndex, [&](const auto& kv) { return kv.second == doomed.get(); });
        doomed.reset();
    }
    m_systems.clear();
    m_systemIndex.clear();
    // Cleared last, since the steps above run code that may ask for World::current().
    s_current = nullptr;
}

World& World::current() {
    if (!s_current) {
        log::error("no world exists");
        std::abort();
    }
    return *s_current;
}

bool World::exists() {
    return s_current != nullptr;
}

// ---- objects ----

GameObject& World::createObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(this, std::move(name));
    GameObject& object = *owned;
    object.m_worldIndex = m_objects.size();
    object.m_created = m_objectsMade++;
    m_objects.push_back(std::move(owned));
    if (parent) {
        // Linked by hand rather than through setParent: a new object has no world pose to keep and
        // no components to wake, so the flag below can be set directly too.
        object.m_transform.m_parent = parent;
        parent->m_children.push_back(&object.m_transform);
        object.m_activeInHierarchy = parent->gameObject().activeInHierarchy();
    } else {
        m_roots.push_back(&object);
        object.m_activeInHierarchy = true;
    }
    return object;
}

GameObject& World::instantiate(const ObjectTemplate& objectTemplate, Transform* parent) {
    // While this is above zero, attached components are not woken, so build can complete the tree
    // before the first awake. It is a counter because build may instantiate further templates;
    // only the outermost call wakes.
    ++m_deferWake;
    GameObject& root = createObject(objectTemplate.name);
    if (objectTemplate.build) objectTemplate.build(root);
    if (parent) root.transform().setParent(parent, false);
    --m_deferWake;
    if (m_deferWake == 0) wakeTree(root);
    return root;
}

GameObject& World::instantiate(const ObjectTemplate& objectTemplate, Vec3 position, Quat rotation,
                               Transform* parent) {
    ++m_deferWake;
    GameObject& root = createObject(objectTemplate.name);
    if (objectTemplate.build) objectTemplate.build(root);
    if (parent) root.transform().setParent(parent, false);
    // World values, so they are set after the parent is known, and before waking, so that awake
    // already finds the object in its place.
    root.transform().setPositionAndRotation(position, rotation);
    --m_deferWake;
    if (m_deferWake == 0) wakeTree(root);
    return root;
}

void World::destroy(GameObject& object) {
    if (object.m_pendingDestroy) return;
    // The flag counts at once, though the object goes later: tag searches skip it and refresh
    // enables nothing on or below it. It also keeps the object from being queued twice.
    object.m_pendingDestroy = true;
    m_destroyObjects.emplace_back(object);
}

void World::destroy(Component& component) {
    if (component.m_pendingDestroy) return;
    component.m_pendingDestroy = true;
    m_destroyComponents.emplace_back(component);
}

void World::destroyImmediate(GameObject& object) {
    if (m_inFrame) {
        // Inside a frame someone up the stack may still be using the object; defer instead.
        destroy(object);
        return;
    }
    tearDown(object);
}

void World::dontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.transform().root().gameObject();
    if (&root != &object) log::warn("'", object.name(), "' is not a root; its root survives loads");
    // switchScene looks at roots only, so a flag on a child would have no effect.
    root.m_survivesLoad = true;
}

GameObject* World::findWithTag(std::string_view tag) const {
    auto it = m_tags.find(std::string(tag));
    if (it == m_tags.end()) return nullptr;
    // The list is in creation order, so the oldest matching object is returned.
    for (GameObject* o : it->second) {
        if (o->activeInHierarchy() && !pendingInChain(*o)) return o;
    }
    return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto it = m_tags.find(std::string(tag));
    if (it == m_tags.end()) return out;
    for (GameObject* o : it->second) {
        if (o->activeInHierarchy() && !pendingInChain(*o)) out.push_back(o);
    }
    return out;
}

GameObject* World::findByName(std::string_view name) const {
    // m_objects is in creation order only until something is destroyed (the last object takes
    // the freed place), so every object of the name is looked at.
    GameObject* first = nullptr;
    for (const auto& o : m_objects) {
        if (o->name() == name && o->activeInHierarchy() &&
            (!first || o->m_created < first->m_created)) {
            first = o.get();
        }
    }
    return first;
}

void World::onTagChanged(GameObject& object, const std::string& oldTag) {
    // "Untagged" objects are kept in no list. The object already carries its new tag here, which
    // is why the old one is passed in.
    if (oldTag != "Untagged") {
        auto& list = m_tags[oldTag];
        std::erase(list, &object);
    }
    if (object.m_tag != "Untagged") {
        auto& list = m_tags[object.m_tag];
        // Keep creation order, so that "first with the tag" means the same thing on every run. Not
        // the handle index: a new object may take the slot an older one freed.
        auto at = std::upper_bound(
            list.begin(), list.end(), &object,
            [](GameObject* a, GameObject* b) { return a->m_created < b->m_created; });
        list.insert(at, &object);
    }
}

void World::onParentChanged(GameObject& object, bool wasRoot) {
    const bool isRoot = object.transform().parent() == nullptr;
    onTreeReordered();
    if (wasRoot && !isRoot) std::erase(m_roots, &object);
    // An object that loses its parent becomes the last root, whatever its age.
    if (!wasRoot && isRoot) m_roots.push_back(&object);
    setActive(object, object.m_activeSelf);  // re-derives the hierarchy flag under the new parent
}

void World::onComponentAttached(Component& component) {
    for (Roster& r : m_rosters) {
        if (!r.matches(&component)) continue;
        r.members.push_back(&component);
        // Marks the roster as unsorted, so that the next request puts the newcomer in its place.
        r.orderedAt = 0;
        component.m_rostered = true;
    }
    if (m_deferWake == 0 && component.m_gameObject->activeInHierarchy()) refresh(component);
}

// The first request for a type scans all objects; later, attaching and unroster keep the list up
// to date. The list returned is the roster itself, so adding or removing components changes it
// under the caller.
const std::vector<Component*>& World::roster(std::type_index type, RosterMatch matches) {
    auto it = std::find_if(m_rosters.begin(), m_rosters.end(),
                           [&](const Roster& r) { return r.type == type; });
    if (it == m_rosters.end()) {
        Roster& made = m_rosters.emplace_back(Roster{type, matches, {}});
        for (const auto& o : m_objects) {
            for (const auto& c : o->m_components) {
                if (c->m_destroyed || !matches(c.get())) continue;
                made.members.push_back(c.get());
                c->m_rostered = true;
            }
        }
        it = m_rosters.end() - 1;
    }
    // Members leaving keep the others' order; one coming, or the tree moving, may not.
    if (it->orderedAt != m_treeOrder) {
        inWalkOrder(it->members);
        it->orderedAt = m_treeOrder;
    }
    return it->members;
}

void World::unroster(Component& component) {
    for (Roster& r : m_rosters) {
        if (auto it = std::find(r.members.begin(), r.members.end(), &component);
            it != r.members.end())
            r.members.erase(it);
    }
}

void World::inWalkOrder(std::vector<Component*>& components) const {
    if (components.size() < 2) return;
    // Where each sits in the walk, from the top: its root's place among the roots, its object's
    // place among its parent's children on each level down, then its place on its object. The
    // walk takes an object's components before anything below it, so that last entry sorts
    // before any child's place on the same level.
    using Key = std::vector<std::pair<int, std::size_t>>;
    std::vector<std::pair<Key, Component*>> keyed;
    keyed.reserve(components.size());
    for (Component* c : components) {
        // Built from the bottom up and reversed at the end. The second component on the first
        // child of the third root gets (1,2) (1,0) (0,1). The first component on that root gets
        // (1,2) (0,0) and sorts before it, as (0,0) is less than (1,0).
        Key key;
        const GameObject& go = c->gameObject();
        const auto& own = go.m_components;
        const auto at =
            std::find_if(own.begin(), own.end(), [&](const auto& p) { return p.get() == c; });
        key.emplace_back(0, static_cast<std::size_t>(at - own.begin()));
        const Transform* t = &go.transform();
        for (const Transform* parent = t->parent(); parent; t = parent, parent = t->parent()) {
            const auto& siblings = parent->children();
            key.emplace_back(
                1, static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), t) -
                                            siblings.begin()));
        }
        key.emplace_back(
            1, static_cast<std::size_t>(
                   std::find(m_roots.begin(), m_roots.end(), &t->gameObject()) - m_roots.begin()));
        std::reverse(key.begin(), key.end());
        keyed.emplace_back(std::move(key), c);
    }
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) components[i] = keyed[i].second;
}

// ---- lifecycle ----

void World::refresh(Component& c) {
    GameObject& go = *c.m_gameObject;
    if (go.m_activeInHierarchy && !c.m_awoken && !c.m_destroyed && !c.m_pendingDestroy &&
        !pendingInChain(go)) {
        // Set before the call, because awake may change the object's state and lead back here for
        // the same component.
        c.m_awoken = true;
        c.awake();
    }
    // Marked for destruction (perhaps by its own creation step): it is not enabled any more.
    const bool blocked = c.m_pendingDestroy || pendingInChain(go);
    // m_destroyed makes this false, which is how tear-down gets its disabling step through the
    // same path.
    const bool shouldLive = c.m_awoken && c.m_enabled && go.m_activeInHierarchy && !c.m_destroyed;
    if (shouldLive && !c.m_live) {
        // Being marked for destruction blocks enabling only; a component that is already live
        // stays so until it is torn down.
        if (blocked) return;
        c.m_live = true;
        // After its first start a component returns straight to the step lists. Before that it
        // waits in the start list, and runStarts moves it on.
        if (c.m_started) {
            addToLists(c);
        } else {
            c.m_startIndex = static_cast<int>(m_startList.size());
            m_startList.push_back(&c);
        }
        c.onEnable();
    } else if (!shouldLive && c.m_live) {
        c.m_live = false;
        removeFromLists(c);
        if (c.m_startIndex >= 0) {
            // Emptied, not erased: runStarts may be walking the list, and the other components'
            // indexes have to stay right.
            m_startList[static_cast<std::size_t>(c.m_startIndex)] = nullptr;
            c.m_startIndex = -1;
        }
        c.onDisable();
    }
}

void World::addToLists(Component& c) {
    auto add = [](StepList& list, int& index, bool skip, Component* comp) {
        // An index of zero or more means the component is already listed; a second entry would run
        // its step twice a frame.
        if (skip || index >= 0) return;
        index = static_cast<int>(list.items.size());
        list.items.push_back(comp);
    };
    add(m_updateList, c.m_updateIndex, c.m_skip & Component::kSkipUpdate, &c);
    add(m_lateList, c.m_lateIndex, c.m_skip & Component::kSkipLate, &c);
    add(m_fixedList, c.m_fixedIndex, c.m_skip & Component::kSkipFixed, &c);
}

void World::removeFromLists(Component& c) {
    auto remove = [](StepList& list, int& index) {
        if (index < 0) return;
        // Leaves a hole so that a running phase and the other indexes are not disturbed; compact
        // closes it later.
        list.items[static_cast<std::size_t>(index)] = nullptr;
        list.holes = true;
        index = -1;
    };
    remove(m_updateList, c.m_updateIndex);
    remove(m_lateList, c.m_lateIndex);
    remove(m_fixedList, c.m_fixedIndex);
}

void World::compact(StepList& list, int Component::*index) {
    if (!list.holes) return;
    list.holes = false;
    std::size_t out = 0;
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        if (Component* c = list.items[i]) {
            // Order is kept and each moved component learns its new place: from A, hole, B comes
            // A, B, and B's index goes from 2 to 1.
            c->*index = static_cast<int>(out);
            list.items[out++] = c;
        }
    }
    list.items.resize(out);
}

void World::setActive(GameObject& object, bool active) {
    object.m_activeSelf = active;
    std::vector<Ref<GameObject>> changed;
    auto walk = [&](auto&& self, GameObject& o, bool parentActive) -> void {
        const bool now = o.m_activeSelf && parentActive;
        // Activating an object under an inactive parent also ends here: m_activeSelf is recorded
        // and takes effect once the parent becomes active.
        if (now == o.m_activeInHierarchy) return;  // nothing below changes either
        o.m_activeInHierarchy = now;
        changed.emplace_back(o);
        for (Transform* c : o.m_transform.children()) self(self, c->gameObject(), now);
    };
    Transform* parent = object.transform().parent();
    walk(walk, object, parent ? parent->gameObject().m_activeInHierarchy : true);
    if (m_deferWake > 0) return;
    // Callbacks start only after the whole subtree has its new flags, so a step looking at another
    // object in it sees the final state.
    for (auto& ref : changed) {
        GameObject* o = ref.get();
        if (!o) continue;
        if (!o->m_activeInHierarchy) stopHostRoutines(*o);
        // Counted by index, as a callback may add components and move the vector.
        for (std::size_t i = 0; i < o->m_components.size(); ++i) refresh(*o->m_components[i]);
    }
}

// Wakes parents before their children. Objects created by the callbacks are not in the list; with
// waking no longer deferred, their components wake as they are attached.
void World::wakeTree(GameObject& root) {
    std::vector<Ref<GameObject>> tree;
    collectTree(root, tree);
    for (auto& ref : tree) {
        GameObject* o = ref.get();
        if (!o || !o->m_activeInHierarchy) continue;
        for (std::size_t i = 0; i < o->m_components.size(); ++i) refresh(*o->m_components[i]);
    }
}

void World::stopHostRoutines(GameObject& object) {
    for (auto& c : object.m_components) {
        if (!c->m_routines.empty()) m_routines.stopAll(*c);
    }
}

void World::tearDown(Component& c) {
    if (c.m_destroyed) return;
    // Set first: it makes refresh take the disabling branch, and a nested call for the same
    // component returns above.
    c.m_destroyed = true;
    refresh(c);  // disabling step
    // Comes after the disabling step, so that routines and delayed calls begun there are caught as
    // well.
    m_routines.stopAll(c);
    m_routines.cancelInvoke(c, nullptr);
    // A component that never awoke gets no onDestroy.
    if (c.m_awoken) c.onDestroy();
    m_routines.stopOwned(c);  // its members hosted elsewhere, started up to its last step too
    GameObject& go = *c.m_gameObject;
    auto it = std::find_if(go.m_components.begin(), go.m_components.end(),
                           [&](const auto& p) { return p.get() == &c; });
    // Frees the component, so `c` must not be used after this. The search is made this late
    // because the callbacks may have changed the list.
    if (it != go.m_components.end()) go.m_components.erase(it);
}

void World::tearDown(GameObject& root) {
    std::vector<Ref<GameObject>> tree;
    collectTree(root, tree);
    // Done for the whole tree before the first callback: from here on nothing in it can be newly
    // enabled, and a destroy call on part of it has no effect.
    for (auto& ref : tree) ref->m_pendingDestroy = true;
    // Disabling steps, and the end of every routine hosted here.
    for (auto& ref : tree) {
        GameObject* o = ref.get();
        if (!o) continue;
        // Set directly, without setActive; from now on the routine scheduler refuses to start
        // routines on this object.
        o->m_activeInHierarchy = false;
        stopHostRoutines(*o);
        for (std::size_t i = 0; i < o->m_components.size(); ++i) {
            Component& c = *o->m_components[i];
            c.m_destroyed = true;
            refresh(c);
        }
    }
    // Destruction steps.
    for (auto& ref : tree) {
        GameObject* o = ref.get();
        if (!o) continue;
        for (std::size_t i = 0; i < o->m_components.size(); ++i) {
            Component& c = *o->m_components[i];
            m_routines.stopAll(c);
            m_routines.cancelInvoke(c, nullptr);
            if (c.m_awoken) {
                c.m_awoken = false;  // onDestroy exactly once
                c.onDestroy();
            }
            m_routines.stopOwned(c);
        }
    }
    GameObject* r = tree.front().get();
    if (!r) return;
    // Only the top is unlinked. The objects below keep their parents until they are freed, so the
    // null-parent test below picks out just the top one.
    r->m_transform.detachFromParent();
    // Children before parents, so no transform ever points at a freed parent.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* o = it->get();
        if (!o) continue;
        if (o->m_tag != "Untagged") std::erase(m_tags[o->m_tag], o);
        if (o->m_transform.m_parent == nullptr) std::erase(m_roots, o);
        const std::size_t index = o->m_worldIndex;
        // The last object fills the gap, so removal costs the same at any place: taking B from A,
        // B, C, D leaves A, D, C, and D's index becomes 1.
        if (index + 1 != m_objects.size()) {
            std::swap(m_objects[index], m_objects.back());
            m_objects[index]->m_worldIndex = index;
        }
        m_objects.pop_back();
    }
}

void World::processDestroyQueue() {
    while (!m_destroyComponents.empty() || !m_destroyObjects.empty()) {
        std::vector<Ref<Component>> components;
        // Swapped out before walking, because the callbacks may queue more; the outer loop runs
        // until both queues stay empty.
        components.swap(m_destroyComponents);
        for (auto& ref : components) {
            // Null when an earlier tear-down has already taken the component with it.
            if (Component* c = ref.get()) tearDown(*c);
        }
        std::vector<Ref<GameObject>> objects;
        objects.swap(m_destroyObjects);
        for (auto& ref : objects) {
            if (GameObject* o = ref.get()) tearDown(*o);
        }
    }
}

// ---- systems ----

void World::addSystem(std::type_index type, SystemPhase phase, std::unique_ptr<System> system) {
    System* raw = system.get();
    // Inserts behind the systems of the same phase, which leaves each phase in creation order.
    auto at = std::upper_bound(m_systems.begin(), m_systems.end(), phase,
                               [](SystemPhase p, const SystemEntry& e) { return p < e.phase; });
    const auto pos = static_cast<std::size_t>(at - m_systems.begin());
    m_systems.insert(at, SystemEntry{std::move(system), phase, m_systemsCreated++});
    // A hook walking the list keeps its place: the system it is on moved one down.
    for (std::size_t* cursor : m_systemCursors) {
        // With a walk on index 2, an insertion at 1 moves its system to 3 and the cursor follows.
        // An insertion at 3 lies ahead and is still reached in that walk.
        if (pos <= *cursor) ++*cursor;
    }
    m_systemIndex.emplace(type, raw);
}

template <class F>
void World::forEachSystem(F&& step) {
    std::size_t i = 0;
    // The cursor is registered by address so that addSystem can shift it; nested walks stack up
    // and leave in reverse order.
    m_systemCursors.push_back(&i);
    for (; i < m_systems.size(); ++i) step(*m_systems[i].system);
    m_systemCursors.pop_back();
}

// ---- frame loop ----

// Calls one step on every component of a list. Components whose step is the base's (which marks
// them) leave the list; components removed meanwhile left holes, which are closed afterwards.
template <void (Component::*Step)(), std::uint8_t Skip, int Component::*Index>
void World::runPhase(StepList& list) {
    // The length is fixed up front, so components added during the phase take their first step in
    // its next run.
    const std::size_t n = list.items.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list.items[i];
        if (!c) continue;
        (c->*Step)();
        // The index is tested again because the step may have disabled the component, whose entry
        // is then already a hole.
        if ((c->m_skip & Skip) && c->*Index >= 0) {
            list.items[static_cast<std::size_t>(c->*Index)] = nullptr;
            list.holes = true;
            c->*Index = -1;
        }
    }
    compact(list, Index);
}

void World::runStarts() {
    // The size is read anew each time, so components enabled by another's start are started in the
    // same pass.
    for (std::size_t i = 0; i < m_startList.size(); ++i) {
        Component* c = m_startList[i];
        if (!c) continue;
        m_startList[i] = nullptr;
        c->m_startIndex = -1;
        c->m_started = true;
        // Listed before start is called, so that a start which disables its own component finds
        // the entries to remove.
        addToLists(*c);
        c->start();
    }
    m_startList.clear();
}

void World::step(float unscaledDelta) {
    // The negated comparison also catches NaN, which fails every comparison. Negative and infinite
    // values become a frame of zero length too.
    if (!(unscaledDelta >= 0.f) || !std::isfinite(unscaledDelta)) unscaledDelta = 0.f;
    m_inFrame = true;
    ++m_frame;
    m_routines.beginFrame(m_frame);
    m_unscaledDelta = unscaledDelta;
    m_realtime += unscaledDelta;
    // Cut first, then scaled: with a maximum of 0.1 and a scale of 0.5, a frame of 0.4 advances
    // game time by 0.05, while real time gets the full 0.4.
    m_delta = std::min(unscaledDelta, m_config.maximumDeltaTime) * m_timeScale;
    m_time += m_delta;

    forEachSystem([](System& s) { s.frameBegin(); });

    // Physics steps, catching up with game time.
    m_accumulator += m_delta;
    const double fixed = m_fixedDelta;
    int steps = 0;
    // A maximum of 0.25 and a fixed delta of 0.1 allow 4 steps. A time scale above 1 can ask for
    // more; the backlog is then dropped, so one frame cannot run steps without bound.
    const int maxSteps = static_cast<int>(std::ceil(m_config.maximumDeltaTime / m_fixedDelta)) + 1;
    // The small margin keeps rounding in the repeated subtraction from putting a step off to the
    // next frame.
    while (m_accumulator + 1e-9 >= fixed) {
        if (++steps > maxSteps) {
            m_accumulator = 0;
            break;
        }
        m_accumulator -= fixed;
        m_fixedTime += fixed;
        m_inFixedStep = true;
        runPhase<&Component::fixedUpdate, Component::kSkipFixed, &Component::m_fixedIndex>(
            m_fixedList);
        forEachSystem([this](System& s) { s.fixedStep(m_fixedDelta); });
        m_routines.resumeFixedStep();
        m_inFixedStep = false;
    }

    // Comes before the updates, so a component starts and gets its first update in the same frame,
    // but its first fixedUpdate no earlier than the next.
    runStarts();

    runPhase<&Component::update, Component::kSkipUpdate, &Component::m_updateIndex>(m_updateList);

    m_routines.resumeFrame(m_time, m_realtime);
    m_routines.resumeInvokes(m_time);

    runPhase<&Component::lateUpdate, Component::kSkipLate, &Component::m_lateIndex>(m_lateList);

    forEachSystem([](System& s) { s.lateFrame(); });
    forEachSystem([](System& s) { s.render(); });
    // Runs before the destroy queue, so these routines still find the objects destroyed during the
    // frame.
    m_routines.resumeEndOfFrame();
    processDestroyQueue();
    // Tear-down leaves new holes after each phase has closed its own.
    compact(m_updateList, &Component::m_updateIndex);
    compact(m_lateList, &Component::m_lateIndex);
    compact(m_fixedList, &Component::m_fixedIndex);

    if (m_pendingScene >= 0) {
        int index = m_pendingScene;
        // Cleared before the switch, because building the scene may ask for yet another one; that
        // request then stands for the end of the next frame.
        m_pendingScene = -1;
        const SceneDefinition* def = m_scenes.find(index);
        std::shared_ptr<void> payload;
        if (def && def->prepare) payload = def->prepare([](float) {});
        switchScene(index, payload);
    } else if (m_asyncLoad && asyncLoadDue(*m_asyncLoad)) {
        finishAsyncLoad();
    }
    if (!m_cancelledLoads.empty()) reapCancelledLoads(false);
    // Still set during the switch above, so loadScene calls made there are queued instead of
    // nesting a second switch.
    m_inFrame = false;
}

void World::runFrames(int frames, float unscaledDelta) {
    for (int i = 0; i < frames; ++i) step(unscaledDelta);
}

void World::stepRealtime() {
    auto now = std::chrono::steady_clock::now();
    // The first call has no earlier time to measure from and assumes a sixtieth of a second.
    float dt = 1.f / 60.f;
    if (m_lastRealtimeStep) dt = std::chrono::duration<float>(now - *m_lastRealtimeStep).count();
    m_lastRealtimeStep = now;
    step(dt);
}

void World::setTimeScale(float scale) {
    // Zero is accepted and freezes game time, while real time runs on.
    if (!std::isfinite(scale) || scale < 0.f) {
        log::warn("time scale ", scale, " refused");
        return;
    }
    m_timeScale = scale;
}

void World::notifyQuitting() {
    if (m_quitNotified) return;
    m_quitNotified = true;
    m_quitting.invoke();
}

World::Stats World::stats() const {
    Stats s;
    for (const auto& o : m_objects) {
        for (const auto& c : o->m_components) s.liveComponents += c->m_live ? 1 : 0;
    }
    s.updateListSize = m_updateList.items.size();
    s.waitingRoutines = m_routines.waitingCount();
    return s;
}

// ---- scenes ----

bool World::loadScene(int buildIndex) {
    const SceneDefinition* def = m_scenes.find(buildIndex);
    if (!def) {
        log::error("scene ", buildIndex, " is not in the scene table");
        return false;
    }
    log::info("loading scene ", buildIndex);
    // Cancels even a load of this same scene; the preparation is then run again from the start.
    if (m_asyncLoad) cancelAsyncLoad(buildIndex);
    if (m_inFrame) {
        // Only noted inside a frame, where objects of the old scene may be in use. A later request
        // in the same frame replaces it.
        m_pendingScene = buildIndex;
        return true;
    }
    m_pendingScene = -1;
    std::shared_ptr<void> payload;
    if (def->prepare) payload = def->prepare([](float) {});
    switchScene(buildIndex, payload);
    return true;
}

std::shared_ptr<SceneLoad> World::loadSceneAsync(int buildIndex) {
    const SceneDefinition* def = m_scenes.find(buildIndex);
    if (!def) {
        log::error("scene ", buildIndex, " is not in the scene table");
        return nullptr;
    }
    if (m_asyncLoad) {
        if (m_asyncLoad->m_buildIndex == buildIndex) return m_asyncLoad;
        cancelAsyncLoad(buildIndex);
    }
    log::info("loading scene ", buildIndex);
    m_pendingScene = -1;  // an older request, queued for the end of this frame
    auto load = std::make_shared<SceneLoad>(buildIndex);
    load->m_askedInFrame = m_frame;
    if (def->prepare) {
        // The worker holds a plain pointer: with a shared one it could drop the last reference,
        // and the destructor would make the thread join itself. The load outlives the worker
        // because that destructor joins it. prepare is copied, so a change to the scene table does
        // not reach it.
        SceneLoad* raw = load.get();
        auto prepare = def->prepare;
        load->m_worker = std::thread([raw, prepare] {
            raw->m_payload = prepare([raw](float p) { raw->m_prepared.store(p); });
            raw->m_prepared.store(1.f);
            // Stored last: whoever sees it true also sees the finished payload, which is not
            // atomic itself.
            raw->m_ready.store(true);
        });
    } else {
        load->m_prepared.store(1.f);
        load->m_ready.store(true);
    }
    m_asyncLoad = load;
    return load;
}

bool World::asyncLoadDue(const SceneLoad& load) const {
    // Waiting means joining the worker in finishAsyncLoad.
    if (m_config.loadsWaitForWorker) return m_frame > load.m_askedInFrame;
    return load.m_ready.load();
}

void World::finishAsyncLoad() {
    // Emptied before the switch, so that the new scene can begin another load from its own
    // callbacks.
    std::shared_ptr<SceneLoad> load = std::move(m_asyncLoad);
    if (load->m_worker.joinable()) load->m_worker.join();
    switchScene(load->m_buildIndex, load->m_payload);
    // The caller may keep the load object for long; the payload should not live on with it.
    load->m_payload.reset();
    load->m_done = true;
}

void World::cancelAsyncLoad(int supersededBy) {
    std::shared_ptr<SceneLoad> load = std::move(m_asyncLoad);
    if (supersededBy >= 0) {
        log::info("loading scene ", load->m_buildIndex, " cancelled: scene ", supersededBy,
                  " was asked for");
    }
    // Read before the flag is set, because progress() returns this stored value once the load is
    // cancelled.
    load->m_progressWhenCancelled = load->progress();
    load->m_cancelled = true;
    load->m_done = true;
    // Never joined here: the worker may be far from done, and this is the main thread.
    if (load->m_worker.joinable()) m_cancelledLoads.push_back(std::move(load));
}

void World::reapCancelledLoads(bool wait) {
    std::erase_if(m_cancelledLoads, [wait](const std::shared_ptr<SceneLoad>& load) {
        // Without waiting, a load stays in the list until its worker reports ready, so the main
        // thread is not held up. Loads without a worker never get here, which makes the join
        // valid.
        if (!wait && !load->m_ready.load()) return false;
        load->m_worker.join();  // finished (or, when waiting, soon to be)
        load->m_payload.reset();
        return true;
    });
}

const std::string& World::activeSceneName() const {
    // The name is returned by reference, so the fallback has to outlive the call.
    static const std::string none;
    const SceneDefinition* def = m_scenes.find(m_activeScene);
    return def ? def->name : none;
}

void World::switchScene(int buildIndex, std::shared_ptr<void> payload) {
    const SceneDefinition* def = m_scenes.find(buildIndex);
    // An unknown index leaves the current scene standing, as nothing has been unloaded yet.
    if (!def) return;
    m_sceneUnloading.invoke();
    std::vector<Ref<GameObject>> doomed;
    for (GameObject* r : m_roots) {
        // Collected as handles first, since tearDown edits m_roots and its callbacks may end other
        // roots.
        if (!r->m_survivesLoad) doomed.emplace_back(*r);
    }
    for (auto& ref : doomed) {
        if (GameObject* o = ref.get()) tearDown(*o);
    }
    // Carries out what the callbacks queued, also on surviving objects, before the systems hear
    // that the scene is gone.
    processDestroyQueue();
    forEachSystem([](System& s) { s.sceneUnloaded(); });
    m_activeScene = buildIndex;
    // Waking is held back until build returns, so the first awake can already find every object
    // the scene has built.
    ++m_deferWake;
    if (def->build) def->build(*this, payload);
    --m_deferWake;
    std::vector<Ref<GameObject>> roots(m_roots.begin(), m_roots.end());
    for (auto& ref : roots) {
        // Surviving roots are walked as well; refresh leaves their components alone where nothing
        // has changed.
        if (GameObject* o = ref.get()) wakeTree(*o);
    }
    // Objects destroyed by their own waking steps are gone before the listeners are told of the
    // new scene.
    processDestroyQueue();
    m_sceneLoaded.invoke(buildIndex);
}

}  // namespace lw
