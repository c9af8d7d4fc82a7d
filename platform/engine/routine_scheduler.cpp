/*
 * Resumes suspended coroutines at set points of a frame and runs delayed calls. start puts a
 * coroutine into a slot and runs it to its first suspension; the awaitables at the end then file
 * its id in a list, a timer queue or another routine's waiters, and the world's phase calls take
 * it out again. An id pairs a slot index with a generation, so an entry left behind by an ended
 * routine finds no slot and is passed over. Apart from clear, ending goes through finish, which
 * also resumes whoever waited. beginFrame must precede a frame's phases, as it sets the marks that
 * tell this frame's waits from older ones.
 */
#include "platform/engine/routine_scheduler.h"

#include <algorithm>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace lw {

namespace {
// Min-heap on (due, seq): the earliest wait first, and equal waits in the order they began.
// Frame deltas are floats; a wait that is due within this margin counts as due.
constexpr double kDueSlack = 1e-6;

// The std heap functions keep the largest element in front, so "larger" means later here. Of (2.0,
// seq 5), (1.0, seq 9) and (1.0, seq 7) the last one is in front.
constexpr auto later = [](const auto& a, const auto& b) {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
};
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    clear();
}

// Destroys the frames directly and, unlike finish, resumes no waiters.
void RoutineScheduler::clear() {
    for (std::uint32_t i = 0; i < m_slots.size(); ++i) {
        Slot& s = m_slots[i];
        if (s.handle) {
            s.handle.destroy();
            s.handle = {};
            if (s.host) {
                auto& list = s.host->m_routines;
                list.erase(std::remove(list.begin(), list.end(), RoutineId{i, s.generation}),
                           list.end());
            }
            s.host = nullptr;
            s.owner.reset();
            s.hasOwner = false;
            s.ownerComponent = nullptr;
        }
    }
    m_slots.clear();
    m_free.clear();
    m_live = 0;
    m_nextFrame.clear();
    m_endOfFrame.clear();
    m_fixed.clear();
    m_gameTimers.clear();
    m_realTimers.clear();
    m_invokes.clear();
    m_owned.clear();
}

// Id {3, 1} stops matching once slot 3 has moved to generation 2. The pointer holds only until the
// table grows, which a start inside a resumed routine can cause.
RoutineScheduler::Slot* RoutineScheduler::slot(RoutineId id) {
    if (!id || id.index >= m_slots.size()) return nullptr;
    Slot& s = m_slots[id.index];
    return (s.generation == id.generation && s.handle) ? &s : nullptr;
}

const RoutineScheduler::Slot* RoutineScheduler::slot(RoutineId id) const {
    if (!id || id.index >= m_slots.size()) return nullptr;
    const Slot& s = m_slots[id.index];
    return (s.generation == id.generation && s.handle) ? &s : nullptr;
}

bool RoutineScheduler::running(RoutineId id) const {
    return slot(id) != nullptr;
}

// Takes the coroutine over from `routine`, so each refusal has to destroy the frame itself. The id
// returned may already be stale, if the routine ended within its first segment.
RoutineId RoutineScheduler::start(Component& host, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    if (!host.gameObject().activeInHierarchy() || host.m_pendingDestroy) {
        log::warn("routine not started: object '", host.gameObject().name(), "' is inactive");
        h.destroy();
        return {};
    }
    Routine::promise_type& promise = h.promise();
    if (promise.ownerGone()) {
        log::warn("routine not started: the object it is a member of is gone");
        h.destroy();
        return {};
    }
    // A member of another component: that one's end ends it too (the host's is handled anyway).
    // A member of the host ends with the host anyway.
    Object* owner = promise.owner != &host ? const_cast<Object*>(promise.owner) : nullptr;
    std::uint32_t index;
    // A reused slot keeps the generation finish gave it; resetting it with the other fields would
    // bring old ids back to life.
    if (!m_free.empty()) {
        index = m_free.back();
        m_free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(m_slots.size());
        m_slots.emplace_back();
    }
    Slot& s = m_slots[index];
    s.handle = h;
    s.host = &host;
    s.owner = owner;
    // Once the owner is destroyed the handle reads as empty, and only this flag still tells "owner
    // gone" from "never had one".
    s.hasOwner = owner != nullptr;
    s.ownerComponent = dynamic_cast<Component*>(owner);
    s.running = false;
    s.stopping = false;
    s.waiters.clear();
    RoutineId id{index, s.generation};
    // The awaitables read the id from the promise, so it has to be there before the first resume.
    h.promise().id = id;
    host.m_routines.push_back(id);
    if (s.ownerComponent) m_owned[s.ownerComponent].push_back(id);
    ++m_live;
    resume(id);  // the first segment runs inside the call
    return id;
}

void RoutineScheduler::resume(RoutineId id) {
    Slot* s = slot(id);
    if (!s || s->running) return;
    if (s->hasOwner && !s->owner) {
        finish(id);  // its object is gone: end it without running another line of it
        return;
    }
    // While this is set, finish only marks the slot: a frame must not be destroyed while its code
    // is on the stack.
    s->running = true;
    Routine::Handle h = s->handle;
    h.resume();
    s = &m_slots[id.index];  // the table may have grown while the routine ran
    s->running = false;
    // A stop asked for during the segment takes effect here, after the suspension. A wait the
    // routine has just registered stays behind as a stale id.
    if (h.done() || s->stopping) finish(id);
}

void RoutineScheduler::finish(RoutineId id) {
    Slot* s = slot(id);
    if (!s) return;
    if (s->running) {
        s->stopping = true;  // torn down once it suspends
        return;
    }
    Routine::Handle h = s->handle;
    Component* host = s->host;
    const Component* owner = s->ownerComponent;
    // Taken out because the slot may be reused before the waiters are resumed below.
    std::vector<RoutineId> waiters = std::move(s->waiters);
    s->handle = {};
    s->host = nullptr;
    s->owner.reset();
    s->hasOwner = false;
    s->ownerComponent = nullptr;
    s->waiters.clear();
    // Makes every copy of the id stale. On wrap-around 0 is skipped, so 0xFFFFFFFF is followed by
    // 1.
    if (++s->generation == 0) s->generation = 1;
    m_free.push_back(id.index);
    --m_live;
    if (host) {
        auto& list = host->m_routines;
        auto it = std::find(list.begin(), list.end(), id);
        if (it != list.end()) list.erase(it);
    }
    if (owner) {
        auto it = m_owned.find(owner);
        if (it != m_owned.end()) {
            std::erase(it->second, id);
            if (it->second.empty()) m_owned.erase(it);
        }
    }
    // Destructors of the routine's locals run here and may start or stop others, so the slot has
    // to be released and unlinked before this.
    h.destroy();
    // Whoever waited on this routine goes on, unless it is being stopped itself.
    for (RoutineId w : waiters) {
        // Looked up one by one, since resuming an earlier waiter may have ended a later one.
        Slot* ws = slot(w);
        if (!ws) continue;
        if (ws->stopping) {
            finish(w);
        } else {
            resume(w);
        }
    }
}

void RoutineScheduler::stop(RoutineId id) {
    finish(id);
}

void RoutineScheduler::stopAll(Component& host) {
    // A copy, because finish erases from the host's own list.
    std::vector<RoutineId> ids = host.m_routines;
    for (RoutineId id : ids) {
        // All are marked before one is ended: if A waits on B and both are stopped, finishing B
        // finds A marked and ends it instead of running its next line.
        if (Slot* s = slot(id)) s->stopping = true;
    }
    for (RoutineId id : ids) finish(id);
}

void RoutineScheduler::stopOwned(const Component& owner) {
    if (m_owned.empty()) return;
    auto it = m_owned.find(&owner);
    if (it == m_owned.end()) return;
    // Taken out of the map first, as finish would otherwise erase from the list being walked.
    std::vector<RoutineId> ids = std::move(it->second);
    m_owned.erase(it);
    for (RoutineId id : ids) {
        if (Slot* s = slot(id)) s->stopping = true;
    }
    for (RoutineId id : ids) finish(id);
}

void RoutineScheduler::waitNextFrame(RoutineId id) {
    m_nextFrame.push_back({id, m_frame});
}

void RoutineScheduler::waitEndOfFrame(RoutineId id) {
    m_endOfFrame.push_back({id, m_frame});
}

void RoutineScheduler::waitFixedStep(RoutineId id) {
    m_fixed.push_back({id, m_frame});
}

void RoutineScheduler::waitGameSeconds(RoutineId id, double due) {
    // If beginFrame saw m_seq at 7, its mark is 8 and the first wait of the frame gets 8, so
    // numbers from the mark on belong to this frame.
    m_gameTimers.push({due, ++m_seq, id});
}

void RoutineScheduler::waitRealSeconds(RoutineId id, double due) {
    m_realTimers.push({due, ++m_seq, id});
}

void RoutineScheduler::waitRoutine(RoutineId id, RoutineId target) {
    if (Slot* t = slot(target)) {
        // No phase resumes this waiter; finish does, when the target ends.
        t->waiters.push_back(id);
    } else {
        waitNextFrame(id);  // the target ended meanwhile
    }
}

void RoutineScheduler::resumeList(std::vector<Pending>& list, bool sameFrameToo) {
    if (list.empty()) return;
    // Double buffer: routines that wait again land in the emptied list, not in the one being
    // walked.
    m_scratch.clear();
    m_scratch.swap(list);
    for (const Pending& p : m_scratch) {
        if (!sameFrameToo && p.frame >= m_frame) {
            list.push_back(p);  // registered during this frame: its turn comes next frame
            continue;
        }
        resume(p.id);
    }
    m_scratch.clear();
}

void RoutineScheduler::resumeTimers(TimerQueue& timers, double now) {
    m_deferred.clear();
    while (!timers.empty() && timers.top().due <= now + kDueSlack) {
        Timer t = timers.pop();
        // A wait of zero seconds begun in an update at time 5.0 is due at 5.0 and reaches this
        // point in the same frame. It is set aside and resumes in the next one.
        if (t.seq >= m_frameFirstSeq) {
            m_deferred.push_back(t);  // a wait always lasts at least until the next frame
            continue;
        }
        resume(t.id);
    }
    // Put back only after the loop; pushed at once, they would be on top again and the loop would
    // not end.
    for (const Timer& t : m_deferred) timers.push(t);
}

void RoutineScheduler::TimerQueue::push(const Timer& t) {
    // Only a timer due no earlier than the lane's last is appended, which keeps the lane sorted.
    // Behind a last due of 5.0, one due at 6.0 joins the lane and one due at 3.0 goes to the heap.
    if (m_head == m_lane.size() || m_lane.back().due <= t.due) {
        if (m_head == m_lane.size()) {
            m_lane.clear();
            m_head = 0;
        }
        m_lane.push_back(t);
        return;
    }
    m_heap.push_back(t);
    std::push_heap(m_heap.begin(), m_heap.end(), later);
}

// Must not be called on an empty queue. pop has to choose between the two fronts in the same way.
const RoutineScheduler::Timer& RoutineScheduler::TimerQueue::top() const {
    if (m_head == m_lane.size()) return m_heap.front();
    if (m_heap.empty()) return m_lane[m_head];
    return later(m_lane[m_head], m_heap.front()) ? m_heap.front() : m_lane[m_head];
}

RoutineScheduler::Timer RoutineScheduler::TimerQueue::pop() {
    const bool fromLane =
        m_head != m_lane.size() && (m_heap.empty() || !later(m_lane[m_head], m_heap.front()));
    if (fromLane) {
        Timer t = m_lane[m_head++];
        // Taken entries are cut off in bulk, so that moving the rest stays cheap per pop. With
        // nothing added meanwhile, a lane of 10000 is cut at the 5000th pop and one of 6000 at the
        // 4096th.
        if (m_head >= 4096 && m_head * 2 >= m_lane.size()) {
            m_lane.erase(m_lane.begin(), m_lane.begin() + static_cast<std::ptrdiff_t>(m_head));
            m_head = 0;
        }
        return t;
    }
    std::pop_heap(m_heap.begin(), m_heap.end(), later);
    Timer t = m_heap.back();
    m_heap.pop_back();
    return t;
}

void RoutineScheduler::TimerQueue::clear() {
    m_heap.clear();
    m_lane.clear();
    m_head = 0;
}

// A routine resumed here that waits for the next frame or for seconds is not picked up again by
// the later calls, since its new entry bears this frame's mark.
void RoutineScheduler::resumeFrame(double gameTime, double realTime) {
    resumeList(m_nextFrame, false);
    resumeTimers(m_gameTimers, gameTime);
    resumeTimers(m_realTimers, realTime);
}

void RoutineScheduler::resumeFixedStep() {
    // Several fixed steps may run in one frame, so a wait begun in one step can end in the next
    // step of that frame.
    resumeList(m_fixed, true);
}

void RoutineScheduler::resumeEndOfFrame() {
    resumeList(m_endOfFrame, true);
}

void RoutineScheduler::invoke(Component& host, std::string name, double due, float repeat,
                              std::function<void()> fn) {
    // The host is kept twice: the handle tells whether it still lives, the plain pointer is only
    // compared as a key.
    m_invokes.push_back(Invocation{Ref<Component>(host), &host, std::move(name), due, repeat,
                                   m_frame, std::move(fn)});
}

void RoutineScheduler::cancelInvoke(const Component& host, const std::string* name) {
    for (auto& inv : m_invokes) {
        // Only marked, because resumeInvokes may be walking the list; it erases the marked entries
        // after its loop.
        if (inv.hostKey == &host && (!name || inv.name == *name)) inv.cancelled = true;
    }
}

bool RoutineScheduler::isInvoking(const Component& host, const std::string& name) const {
    for (const auto& inv : m_invokes) {
        if (!inv.cancelled && inv.hostKey == &host && inv.name == name && inv.host) return true;
    }
    return false;
}

void RoutineScheduler::resumeInvokes(double gameTime) {
    if (m_invokes.empty() || m_invoking) return;
    m_invoking = true;
    // Calls may add or cancel others; index-based so that additions are safe.
    for (std::size_t i = 0; i < m_invokes.size(); ++i) {
        Invocation& inv = m_invokes[i];
        if (inv.cancelled || !inv.host) {
            inv.cancelled = true;
            continue;
        }
        if (inv.due > gameTime + kDueSlack || inv.frame >= m_frame) continue;
        // Copied, and the entry brought up to date before the call: fn may add invocations, which
        // can move the list and leave `inv` dangling.
        std::function<void()> fn = inv.fn;
        if (inv.repeat > 0.f) {
            // Counted from the due time, not from now, so the period does not drift: due 1.0 with
            // repeat 0.5, run at 1.02, is next due at 1.5.
            inv.due += inv.repeat;
        } else {
            inv.cancelled = true;
        }
        fn();
    }
    std::erase_if(m_invokes, [](const Invocation& inv) { return inv.cancelled; });
    m_invoking = false;
}

// ---- awaitables ----

bool RoutineHandle::running() const {
    return World::exists() && World::current().routines().running(m_id);
}

void RoutineHandle::await_suspend(Routine::Handle waiter) const {
    World::current().routines().waitRoutine(waiter.promise().id, m_id);
}

void NextFrame::await_suspend(Routine::Handle h) const {
    World::current().routines().waitNextFrame(h.promise().id);
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    World& w = World::current();
    // An absolute time on the game clock, so the wait stretches when the time scale slows that
    // clock; the realtime variant below ignores the scale.
    w.routines().waitGameSeconds(h.promise().id, w.time() + seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    World& w = World::current();
    w.routines().waitRealSeconds(h.promise().id, w.realtimeSinceStartup() + seconds);
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const {
    World::current().routines().waitEndOfFrame(h.promise().id);
}

void WaitForFixedUpdate::await_suspend(Routine::Handle h) const {
    World::current().routines().waitFixedStep(h.promise().id);
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (m_handle) m_handle.destroy();
        m_handle = other.m_handle;
        other.m_handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (m_handle) m_handle.destroy();
}

}  // namespace lw
