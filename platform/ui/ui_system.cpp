/*
 * Connects the interface's object tree to drawing and to pointer, wheel and text input. One walk
 * over the root canvases, parents before children and back to front, carries group state and
 * clipping down; drawing uses it directly and hit testing reverses its result. Input calls only
 * queue their data and answer whether the interface takes the pointer, and frameBegin later
 * dispatches the queue to handlers in order. Each pressed pointer has a state that fixes its
 * targets from press to release. Since handlers can destroy objects, cancel pointers or unload the
 * scene, state is copied or removed before they are called where it matters.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/device/device.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace lw {

namespace {

// The first object from `from` up the parent chain with an active, enabled component that
// implements I.
template <class I>
GameObject* handlerObject(GameObject* from) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
        GameObject& o = t->gameObject();
        for (I* h : o.getComponents<I>()) {
            // The handler interfaces do not derive from Component, so a cast across the object is
            // needed to read its flags.
            const auto* c = dynamic_cast<const Component*>(h);
            if (c && c->isActiveAndEnabled()) return &o;
        }
    }
    return nullptr;
}

// Calls every active, enabled component of `target` that implements I. Handlers may destroy or
// disable each other; each is looked up again before its call.
template <class I, class Call>
void deliver(GameObject* target, Call&& call) {
    if (!target) return;
    // Collected in full before the first call, because a handler may add or remove components on
    // the target while the list is being worked through.
    std::vector<Ref<Component>> handlers;
    for (I* h : target->getComponents<I>()) {
        if (auto* c = dynamic_cast<Component*>(h)) handlers.emplace_back(c);
    }
    for (const Ref<Component>& ref : handlers) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (I* h = dynamic_cast<I*>(c)) call(*h);
    }
}

// Sibling indices from the world's roots down to `object`, for ordering canvases.
std::vector<int> hierarchyPath(const GameObject& object, const World& world) {
    // Gathered from the object upwards and then reversed, so that comparison starts at the root:
    // {0, 2} sorts before {1}, and a parent's path {0} before its child's {0, 2}.
    std::vector<int> path;
    const Transform* t = &object.transform();
    for (; t->parent(); t = t->parent()) path.push_back(t->siblingIndex());
    const auto& roots = world.roots();
    const auto it = std::find(roots.begin(), roots.end(), &t->gameObject());
    path.push_back(static_cast<int>(it - roots.begin()));
    std::reverse(path.begin(), path.end());
    return path;
}

bool hits(const Image* image, const ElementFrame& frame, Vec2 screen) {
    if (!invertible(frame.toScreen)) return false;
    const Vec2 p = applyPoint(glm::inverse(frame.toScreen), screen);
    if (!frame.rect.contains(p)) return false;
    if (image && image->shape == ImageShape::Ellipse) {
        const Vec2 half = frame.rect.size() * 0.5f;
        if (!(half.x > 0.f) || !(half.y > 0.f)) return false;
        // Scaled so that the ellipse becomes a unit circle. With half sizes 50 and 20, an offset
        // of (30, 12) gives 0.36 + 0.36 = 0.72, a hit; (40, 16) gives 1.28, a miss.
        const Vec2 d = (p - frame.rect.center()) / half;
        return glm::dot(d, d) <= 1.f;
    }
    return true;
}

}  // namespace

UiSystem::UiSystem(World& world) : m_world(world) {
    // Layout reads the screen size from the device service; make sure it exists before any
    // handler runs inside the input phase.
    world.system<Device>();
}

Vec2 UiSystem::screenSize() const {
    return m_world.system<Device>().screenSize();
}

// ---- canvases ----

void UiSystem::addCanvas(Canvas& canvas) {
    // Adding a canvas twice leaves one entry, so it is not walked and drawn twice.
    for (const Ref<Canvas>& c : m_canvases) {
        if (c.get() == &canvas) return;
    }
    m_canvases.emplace_back(&canvas);
}

void UiSystem::removeCanvas(Canvas& canvas) {
    // References whose canvas is gone are dropped in the same pass.
    std::erase_if(m_canvases, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
}

std::vector<Canvas*> UiSystem::rootCanvases() const {
    struct Entry {
        Canvas* canvas;
        std::vector<int> path;
    };
    std::vector<Entry> entries;
    for (const Ref<Canvas>& ref : m_canvases) {
        Canvas* c = ref.get();
        if (!c || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        // The path is worked out once per canvas here, not in each comparison of the sort.
        entries.push_back({c, hierarchyPath(c->gameObject(), m_world)});
    }
    // Lower sortOrder comes first and so is drawn beneath; equal orders fall back to the position
    // in the hierarchy.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.canvas->sortOrder != b.canvas->sortOrder) {
            return a.canvas->sortOrder < b.canvas->sortOrder;
        }
        return a.path < b.path;
    });
    std::vector<Canvas*> out;
    out.reserve(entries.size());
    for (const Entry& e : entries) out.push_back(e.canvas);
    return out;
}

// ---- the walk ----

namespace {
std::uint64_t handleKey(const Object& o) {
    // The index fills the upper 32 bits and the generation the lower: index 3, generation 2 gives
    // 0x0000000300000002. A slot used again with another generation has another key, so cached
    // parts are not mistaken for those of a former object.
    return (static_cast<std::uint64_t>(o.handleIndex()) << 32) | o.handleGeneration();
}
bool live(const Component& c) {
    return !c.pendingDestroy() && c.isActiveAndEnabled();
}
}  // namespace

const UiSystem::Parts& UiSystem::partsOf(const GameObject& object) const {
    // Creates an empty entry at the first look. The stamp on the next line marks the object as
    // seen in the current walk, which protects the entry from the sweep at the end of walk.
    Parts& parts = m_parts[handleKey(object)];
    parts.lastWalk = m_walkCount;
    const auto& components = object.components();
    // The signature lists the component keys in order, so adding, removing, replacing or
    // reordering components leads to a rebuild. Flags such as enabled are not part of it, which is
    // why users of the parts test live() themselves.
    bool same = parts.signature.size() == components.size();
    for (std::size_t i = 0; same && i < components.size(); ++i) {
        same = parts.signature[i] == handleKey(*components[i]);
    }
    if (same) return parts;

    // The components changed (or this is the first look): sort them out once.
    const std::uint64_t stamp = parts.lastWalk;
    // The reset wipes lastWalk as well, so the stamp is carried over.
    parts = Parts{};
    parts.lastWalk = stamp;
    for (const auto& owned : components) {
        Component* c = owned.get();
        parts.signature.push_back(handleKey(*c));
        // Each component lands in at most one list, by the first type that matches. Derived types
        // are caught by their base: a Button or a Slider is filed under selectables.
        if (auto* rt = dynamic_cast<RectTransform*>(c)) {
            // Of several RectTransforms the first one counts.
            if (!parts.rect) parts.rect = rt;
        } else if (auto* g = dynamic_cast<Graphic*>(c)) {
            const auto* image = dynamic_cast<const Image*>(g);
            parts.graphics.push_back({g, image, image ? nullptr : dynamic_cast<const Text*>(g)});
        } else if (auto* s = dynamic_cast<Selectable*>(c)) {
            parts.selectables.push_back(s);
        } else if (auto* cg = dynamic_cast<CanvasGroup*>(c)) {
            parts.groups.push_back(cg);
        } else if (auto* o = dynamic_cast<Outline*>(c)) {
            parts.outlines.push_back(o);
        } else if (auto* m = dynamic_cast<RectMask*>(c)) {
            parts.masks.push_back(m);
        }
    }
    return parts;
}

void UiSystem::walk(const NodeVisitor& visitor) const {
    ++m_walkCount;
    const Vec2 screen = screenSize();
    std::size_t visited = 0;
    for (Canvas* canvas : rootCanvases()) {
        walkObject(canvas->gameObject(), canvasFrame(*canvas, screen), Groups{}, false, Rect{},
                   canvas, visitor, visited);
    }
    // Forget objects that have left the interface, now and then.
    if (m_parts.size() > 2 * visited + 64) {
        std::erase_if(m_parts,
                      [&](const auto& entry) { return entry.second.lastWalk != m_walkCount; });
    }
}

void UiSystem::walkObject(GameObject& object, const ElementFrame& frame, Groups groups,
                          bool clipped, Rect clip, const Canvas* canvas, const NodeVisitor& visitor,
                          std::size_t& visited) const {
    ++visited;
    const Parts& parts = partsOf(object);
    // `groups`, `clipped` and `clip` are this call's own copies, so changes made here reach the
    // children but not the siblings.
    for (CanvasGroup* g : parts.groups) {
        if (!live(*g)) continue;
        // Discards what came from the parents, and also what earlier groups on this same object
        // contributed. Two nested groups with alpha 0.5 give 0.25, but 0.5 when the inner one
        // ignores its parents.
        if (g->ignoreParentGroups) groups = Groups{};
        groups.alpha *= g->alpha;
        groups.interactable = groups.interactable && g->interactable;
        groups.blocksRaycasts = groups.blocksRaycasts && g->blocksRaycasts;
    }
    // Visited before the mask below is applied, so a mask clips its children but not the graphics
    // on its own object. Visiting before the children also puts parents beneath them.
    visitor(Node{&object, &parts, canvas, frame, groups.alpha, groups.interactable,
                 groups.blocksRaycasts, clipped, clip});

    if (std::any_of(parts.masks.begin(), parts.masks.end(),
                    [](const RectMask* m) { return live(*m); })) {
        // The clip is an upright rectangle in screen pixels; a rotated mask clips to the box
        // around its corners. Nested masks narrow it further.
        const Rect own = bounds(mapCorners(frame.toScreen, frame.rect));
        clip = clipped ? clip.intersect(own) : own;
        clipped = true;
    }
    for (Transform* child : object.transform().children()) {
        GameObject& c = child->gameObject();
        // The object's own flag is enough, because the walk does not descend into an inactive
        // parent.
        if (!c.activeSelf() || c.pendingDestroy()) continue;
        const RectTransform* rt = partsOf(c).rect;
        // A RectTransform about to be destroyed is treated as absent, so the child fills its
        // parent.
        walkObject(c, childFrame(frame, c, rt && !rt->pendingDestroy() ? rt : nullptr), groups,
                   clipped, clip, canvas, visitor, visited);
    }
}

// ---- hit testing ----

std::vector<GameObject*> UiSystem::raycastAll(Vec2 position) const {
    std::vector<GameObject*> found;
    walk([&](const Node& n) {
        // Only this object is skipped; a child whose group ignores its parents can still be hit.
        if (!n.blocksRaycasts) return;
        if (n.clipped && !n.clip.contains(position)) return;
        for (const Parts::Drawn& d : n.parts->graphics) {
            const Graphic* g = d.graphic;
            if (live(*g) && g->raycastTarget && hits(d.image, n.frame, position)) {
                found.push_back(n.object);
                // One hit graphic is enough, and the object is listed once however many it has.
                return;
            }
        }
    });
    // The walk goes from back to front; reversed, the topmost object comes first, which is the one
    // raycast returns.
    std::reverse(found.begin(), found.end());
    return found;
}

GameObject* UiSystem::raycast(Vec2 position) const {
    std::vector<GameObject*> all = raycastAll(position);
    return all.empty() ? nullptr : all.front();
}

// ---- drawing ----

void UiSystem::visit(const std::function<void(const DrawItem&)>& visitor) const {
    // Tints for graphics below their selectable; the usual case, a selectable tinting the graphic
    // on its own object, needs no lookup.
    std::unordered_map<const Graphic*, Color> tintsBelow;
    walk([&](const Node& n) {
        const Outline* outline = nullptr;
        for (const Outline* o : n.parts->outlines) {
            if (live(*o)) {
                outline = o;
                break;
            }
        }
        // The state tint, with the groups' interaction as the walk already knows it.
        const Graphic* ownTarget = nullptr;
        Color ownTint;
        for (const Selectable* sel : n.parts->selectables) {
            if (!live(*sel)) continue;
            const Graphic* g = sel->targetGraphic.get();
            // Without an explicit target, the first graphic on the selectable's own object is
            // tinted.
            if (!g && !n.parts->graphics.empty()) g = n.parts->graphics.front().graphic;
            if (!g) continue;
            // Interaction needs both the selectable's flag and the groups' combined state, and the
            // disabled tint takes precedence over the pressed one.
            const Color tint = !(sel->interactable && n.interactable) ? sel->colors.disabled
                               : sel->isPressed()                     ? sel->colors.pressed
                                                                      : sel->colors.normal;
            if (&g->gameObject() == n.object) {
                ownTarget = g;
                ownTint = tint;
            } else {
                // Parents are visited before children, so the tint is already here when the walk
                // reaches the graphic below.
                tintsBelow[g] = tint;
            }
        }
        for (const Parts::Drawn& d : n.parts->graphics) {
            const Graphic* g = d.graphic;
            if (!live(*g)) continue;
            DrawItem item;
            item.graphic = g;
            item.image = d.image;
            item.text = d.text;
            // Empty texts and filled images with nothing filled are left out before colours and
            // corners are worked out.
            if (item.text && item.text->text.empty()) continue;
            if (item.image && item.image->type == ImageType::Filled &&
                item.image->fillAmount() <= 0.f) {
                continue;
            }
            Color color = g->color;
            if (g == ownTarget) {
                color = color * ownTint;
            } else if (!tintsBelow.empty()) {
                if (auto it = tintsBelow.find(g); it != tintsBelow.end()) {
                    color = color * it->second;
                }
            }
            // Group alpha comes on top of the tint: a graphic at 0.5 with a tint alpha of 0.5 in a
            // group at 0.5 ends at 0.125.
            color.a *= n.alpha;
            // The negated test drops NaN as well as fully transparent graphics.
            if (!(color.a > 0.f)) continue;
            item.color = color;
            item.alpha = n.alpha;
            item.object = n.object;
            item.canvas = n.canvas;
            item.localToScreen = n.frame.toScreen;
            item.localRect = n.frame.rect;
            item.corners = mapCorners(n.frame.toScreen, n.frame.rect);
            item.screenRect = bounds(item.corners);
            // Items entirely outside the clip are dropped; those partly inside are passed on
            // whole, with the clip rectangle for the drawing side to apply.
            if (n.clipped && n.clip.intersect(item.screenRect).empty()) continue;
            const Affine2& m = n.frame.toScreen;
            // m[0] is where the element's x axis ends up on screen: (0, 2) means a rotation of 90
            // degrees and an x scale of 2.
            item.rotation = glm::degrees(std::atan2(m[0][1], m[0][0]));
            item.scale = {glm::length(Vec2(m[0])), glm::length(Vec2(m[1]))};
            item.clipped = n.clipped;
            item.clipRect = n.clip;
            item.outline = outline;
            visitor(item);
        }
    });
}

std::vector<DrawItem> UiSystem::drawList() const {
    std::vector<DrawItem> out;
    // The previous list's size serves as a guess, which saves regrowing the vector when the
    // interface changes little between calls.
    out.reserve(m_lastDrawCount);
    visit([&](const DrawItem& item) { out.push_back(item); });
    m_lastDrawCount = out.size();
    return out;
}

// ---- feeding ----

bool UiSystem::pointerDown(Vec2 position, int pointerId) {
    const bool over = isPointerOverUi(position);
    // Ownership is recorded when input is fed, separately from m_pointers, which is filled only at
    // dispatch. That lets the caller learn at once whether the press belongs to the interface.
    m_ownedByUi[pointerId] = over;
    m_queue.push_back({Queued::Kind::Down, position, {}, pointerId, {}, {}});
    return over;
}

bool UiSystem::pointerMove(Vec2 position, int pointerId) {
    m_queue.push_back({Queued::Kind::Move, position, {}, pointerId, {}, {}});
    // Answers by where the pointer was pressed, not where it is now, so a drag that leaves the
    // interface still belongs to it.
    return pointerOnUi(pointerId);
}

bool UiSystem::pointerUp(Vec2 position, int pointerId) {
    m_queue.push_back({Queued::Kind::Up, position, {}, pointerId, {}, {}});
    // Read before the entry is erased, since afterwards the answer would be false.
    const bool owned = pointerOnUi(pointerId);
    m_ownedByUi.erase(pointerId);
    return owned;
}

void UiSystem::pointerCancel(int pointerId) {
    m_queue.push_back({Queued::Kind::Cancel, {}, {}, pointerId, {}, {}});
    m_ownedByUi.erase(pointerId);
}

bool UiSystem::scroll(Vec2 position, Vec2 delta) {
    m_queue.push_back({Queued::Kind::Scroll, position, delta, 0, {}, {}});
    // The wheel belongs to the interface only if something under the pointer handles scrolling,
    // not merely because a graphic is hit.
    return handlerObject<ScrollHandler>(raycast(position)) != nullptr;
}

void UiSystem::textInput(std::string_view utf8) {
    m_queue.push_back({Queued::Kind::Text, {}, {}, 0, std::string(utf8), {}});
}

void UiSystem::key(EditKey editKey) {
    m_queue.push_back({Queued::Kind::Key, {}, {}, 0, {}, editKey});
}

void UiSystem::tap(Vec2 position, int pointerId) {
    // Both halves go into the queue, so handlers run at the next frameBegin and not inside this
    // call.
    pointerDown(position, pointerId);
    pointerUp(position, pointerId);
}

void UiSystem::drag(Vec2 from, Vec2 to, int steps, int pointerId) {
    pointerDown(from, pointerId);
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) {
        // From x = 0 to 100 in 4 steps, the moves land on 25, 50, 75 and 100. The last one reaches
        // the end point before the release.
        pointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)),
                    pointerId);
    }
    pointerUp(to, pointerId);
}

bool UiSystem::pointerOnUi(int pointerId) const {
    auto it = m_ownedByUi.find(pointerId);
    return it != m_ownedByUi.end() && it->second;
}

// ---- dispatch ----

void UiSystem::frameBegin() {
    if (m_queue.empty()) return;
    // Input fed by the handlers themselves waits for the next frame.
    std::vector<Queued> queue;
    queue.swap(m_queue);
    for (const Queued& q : queue) dispatch(q);
}

void UiSystem::sceneUnloaded() {
    // Dropped without notifying handlers. The cached parts must go as well because they hold raw
    // component pointers, while canvases are held by Ref, so those still alive stay registered.
    m_pointers.clear();
    m_focus.reset();
    m_parts.clear();
    std::erase_if(m_canvases, [](const Ref<Canvas>& c) { return !c; });
}

void UiSystem::dispatch(const Queued& q) {
    switch (q.kind) {
        case Queued::Kind::Down:
            dispatchDown(q.position, q.pointer);
            break;
        case Queued::Kind::Move:
            dispatchMove(q.position, q.pointer);
            break;
        case Queued::Kind::Up:
            dispatchUp(q.position, q.pointer);
            break;
        case Queued::Kind::Cancel:
            dispatchCancel(q.pointer);
            break;
        case Queued::Kind::Scroll:
            dispatchScroll(q.position, q.delta);
            break;
        case Queued::Kind::Text:
            // Text and editing keys go to the field focused at dispatch time, so a press earlier
            // in the same queue can change who receives them. Without focus they are dropped.
            if (InputField* f = m_focus.get()) f->insertText(q.text);
            break;
        case Queued::Kind::Key:
            if (InputField* f = m_focus.get()) f->editKey(q.key);
            break;
    }
}

PointerEvent UiSystem::eventFor(const PointerState& s, int pointerId, Vec2 delta) const {
    PointerEvent e;
    e.position = s.position;
    e.delta = delta;
    e.pressPosition = s.pressPosition;
    e.pointerId = pointerId;
    e.dragging = s.dragging;
    e.pressedObject = s.pressed;
    return e;
}

void UiSystem::dispatchDown(Vec2 position, int pointerId) {
    if (m_pointers.count(pointerId)) dispatchCancel(pointerId);  // its release never came
    GameObject* hit = raycast(position);

    if (InputField* f = m_focus.get()) {
        // A hit on a child of the field, such as its text, counts as the field and keeps the
        // focus.
        const bool onField =
            hit && (hit == &f->gameObject() || hit->transform().isChildOf(f->transform()));
        if (!onField) f->deactivateInputField();
    }
    // A press on nothing still ends the focus above, but leaves no pointer state, so its later
    // moves and release are ignored.
    if (!hit) return;

    PointerState s;
    s.position = s.pressPosition = position;
    s.pressed = hit;
    // The three targets are found separately and may be different objects: a press on a button
    // inside a scroll view can have the button as click target and the view as drag target.
    s.downTarget = handlerObject<PointerDownHandler>(hit);
    s.clickTarget = handlerObject<PointerClickHandler>(hit);
    s.dragTarget = handlerObject<DragHandler>(hit);
    // Stored before the handlers run, so that one of them can cancel this pointer; the delivery
    // below uses the local copy.
    m_pointers[pointerId] = s;
    const PointerEvent e = eventFor(s, pointerId, Vec2(0.f));
    deliver<PointerDownHandler>(s.downTarget.get(),
                                [&](PointerDownHandler& h) { h.onPointerDown(e); });
}

void UiSystem::dispatchMove(Vec2 position, int pointerId) {
    auto it = m_pointers.find(pointerId);
    if (it == m_pointers.end()) return;
    PointerState& s = it->second;
    const Vec2 delta = position - s.position;
    s.position = position;
    if (s.dragging) {
        const PointerEvent e = eventFor(s, pointerId, delta);
        deliver<DragHandler>(s.dragTarget.get(), [&](DragHandler& h) { h.onDrag(e); });
        return;
    }
    // Measured from the press, so slow movement adds up. With a threshold of 10, an offset of (6,
    // 0) is still a press and (6, 8), of length 10, is not.
    if (glm::length(position - s.pressPosition) < dragThreshold) return;
    // Moving this far gives up the click for good, even when nothing can be dragged or the pointer
    // returns.
    s.eligibleForClick = false;
    GameObject* dragTarget = s.dragTarget.get();
    if (!dragTarget) return;
    s.dragging = true;
    // Work on a copy: a handler may cancel this pointer or unload the scene.
    const PointerState state = s;
    const PointerEvent e = eventFor(state, pointerId, delta);
    if (GameObject* down = state.downTarget.get(); down && down != dragTarget) {
        // The press belonged to something that does not drag (a button in a scroll view).
        it->second.downTarget.reset();
        deliver<PointerUpHandler>(down, [&](PointerUpHandler& h) { h.onPointerUp(e); });
    }
    deliver<BeginDragHandler>(state.dragTarget.get(),
                              [&](BeginDragHandler& h) { h.onBeginDrag(e); });
    // The move that starts a drag is also its first drag step, so the distance covered so far is
    // not held back until the next move.
    deliver<DragHandler>(state.dragTarget.get(), [&](DragHandler& h) { h.onDrag(e); });
}

void UiSystem::dispatchUp(Vec2 position, int pointerId) {
    auto it = m_pointers.find(pointerId);
    if (it == m_pointers.end()) return;
    if (position != it->second.position) {
        // A release at a new place counts as a move first, so it can pass the drag threshold and
        // lose the click. The state is then looked up again because a handler may have removed it.
        dispatchMove(position, pointerId);
        it = m_pointers.find(pointerId);
        if (it == m_pointers.end()) return;
    }
    const PointerState s = it->second;
    // Removed before any handler runs: one that cancels this pointer finds nothing, and pointer-up
    // is not delivered twice.
    m_pointers.erase(it);

    const PointerEvent e = eventFor(s, pointerId, Vec2(0.f));
    deliver<PointerUpHandler>(s.downTarget.get(), [&](PointerUpHandler& h) { h.onPointerUp(e); });
    if (s.eligibleForClick && s.clickTarget) {
        // The release must lead to the same click object as the press. Comparing after the climb
        // to the handler means that pressing a button's label and releasing on its background
        // still clicks.
        if (handlerObject<PointerClickHandler>(raycast(position)) == s.clickTarget.get()) {
            deliver<PointerClickHandler>(s.clickTarget.get(),
                                         [&](PointerClickHandler& h) { h.onPointerClick(e); });
        }
    }
    // Click and end of drag exclude each other, since a drag starts only after eligibleForClick
    // has been cleared.
    if (s.dragging) {
        deliver<EndDragHandler>(s.dragTarget.get(), [&](EndDragHandler& h) { h.onEndDrag(e); });
    }
}

// Ends a press like a release does, at the last known position and without a click, so that
// pressed controls and drags do not stay stuck.
void UiSystem::dispatchCancel(int pointerId) {
    auto it = m_pointers.find(pointerId);
    if (it == m_pointers.end()) return;
    const PointerState s = it->second;
    m_pointers.erase(it);
    const PointerEvent e = eventFor(s, pointerId, Vec2(0.f));
    deliver<PointerUpHandler>(s.downTarget.get(), [&](PointerUpHandler& h) { h.onPointerUp(e); });
    if (s.dragging) {
        deliver<EndDragHandler>(s.dragTarget.get(), [&](EndDragHandler& h) { h.onEndDrag(e); });
    }
}

void UiSystem::dispatchScroll(Vec2 position, Vec2 delta) {
    PointerEvent e;
    e.position = e.pressPosition = position;
    e.scrollDelta = delta;
    GameObject* hit = raycast(position);
    e.pressedObject = hit;
    // The wheel keeps no pointer state; its target is looked up anew for each notification.
    deliver<ScrollHandler>(handlerObject<ScrollHandler>(hit),
                           [&](ScrollHandler& h) { h.onScroll(e); });
}

// ---- focus ----

void UiSystem::setFocus(InputField* field) {
    InputField* current = m_focus.get();
    if (current == field) return;
    if (current) current->deactivateInputField();
    // Assigned after the old field has been deactivated, so a clearFocus call made during that
    // step cannot remove the new field.
    m_focus = field;
}

void UiSystem::clearFocus(InputField* field) {
    // Only the field that holds the focus can give it up; a late call from an earlier one changes
    // nothing.
    if (m_focus.get() == field) m_focus.reset();
}

// ---- tests and bots ----

Button* UiSystem::findButton(std::string_view objectName) const {
    for (GameObject* root : m_world.roots()) {
        for (Button* b : root->getComponentsInChildren<Button>()) {
            // Returns the first match in root order, whether or not it is interactable;
            // clickButton tells the two failures apart.
            if (b->isActiveAndEnabled() && b->gameObject().name() == objectName) return b;
        }
    }
    return nullptr;
}

bool UiSystem::clickButton(std::string_view objectName) {
    Button* b = findButton(objectName);
    if (!b) {
        log::warn("ui: no active button named \"", objectName, "\"");
        return false;
    }
    // Goes straight to the button without a hit test, so a button covered by another panel is
    // clicked as well.
    if (!b->click()) {
        log::warn("ui: button \"", objectName, "\" is not interactable");
        return false;
    }
    return true;
}

bool UiSystem::tapButton(std::string_view objectName) {
    // Of the buttons of that name (the close button of each of two stacked panels, say), the one
    // a finger can reach.
    Button* first = nullptr;
    Vec2 firstMiddle{0.f};
    for (GameObject* root : m_world.roots()) {
        for (Button* b : root->getComponentsInChildren<Button>()) {
            if (!b->isActiveAndEnabled() || b->gameObject().name() != objectName) continue;
            const ElementFrame f = frameOf(b->gameObject(), screenSize());
            const Vec2 middle = applyPoint(f.toScreen, f.rect.center());
            // The middle of the button is hit-tested like a real press, and a hit on a child such
            // as a label counts when the climb ends at this button.
            if (handlerObject<PointerClickHandler>(raycast(middle)) == &b->gameObject()) {
                tap(middle);
                // True means that the tap was queued. Whether the button is interactable is
                // decided when the tap is dispatched.
                return true;
            }
            // Only the first candidate is remembered, to give the warning below a position.
            if (!first) {
                first = b;
                firstMiddle = middle;
            }
        }
    }
    if (!first) {
        log::warn("ui: no active button named \"", objectName, "\"");
    } else {
        log::warn("ui: button \"", objectName, "\" cannot be tapped: nothing of it is hit at (",
                  firstMiddle.x, ", ", firstMiddle.y, ")");
    }
    return false;
}

}  // namespace lw
