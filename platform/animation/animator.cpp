/*
 * Plays a controller's states on a bone hierarchy. Once per frame AnimationSystem::lateFrame calls
 * evaluate, which advances the clocks, takes at most one transition and notes the resulting pose
 * as owed instead of writing it. The used bones are marked as pending, and settle later samples
 * the clips and writes the transforms. Changing the controller, rebinding and disabling all settle
 * first, since the owed pose refers to the state and bindings in force when it was noted.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace lw {

namespace {
// Depth first: a child's whole subtree is searched before its next sibling, and the first match
// wins when names repeat. The root itself is not tested.
Transform* findBelow(Transform& root, std::string_view name) {
    for (Transform* c : root.children()) {
        if (c->gameObject().name() == name) return c;
        if (Transform* t = findBelow(*c, name)) return t;
    }
    return nullptr;
}
}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
    setController(std::move(controller));
}

// Detaches the bones without writing the pose, so that no surviving transform keeps a pointer to
// this animator.
Animator::~Animator() {
    dropPose();
}

void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    // The owed pose holds state indices of the old controller, so it must be written before the
    // swap.
    settle();
    m_controller = std::move(controller);
    // Hooks added through addStateBehaviour go too, and the old state gets no exit call. Parameter
    // values survive the swap.
    m_hooks.clear();
    m_state = m_previous = -1;
    m_started = false;
    m_used.reset();
    if (!m_controller) return;
    m_used = m_controller->usedBones();
    m_hooks.resize(static_cast<std::size_t>(m_controller->stateCount()));
    for (int i = 0; i < m_controller->stateCount(); ++i) {
        // The factories run per animator, so hook objects are not shared between animators playing
        // the same controller.
        for (const auto& make : m_controller->state(i).behaviours) {
            m_hooks[static_cast<std::size_t>(i)].push_back(make());
        }
    }
}

void Animator::setBool(int hash, bool value) {
    for (Param& p : m_params) {
        if (p.hash == hash) {
            p.value = value;
            return;
        }
    }
    if (m_controller && !m_controller->hasParameter(hash) &&
        std::find(m_warned.begin(), m_warned.end(), hash) == m_warned.end()) {
        m_warned.push_back(hash);
        log::debug("animator '", name(), "': controller '", m_controller->name(),
                   "' has no parameter with hash ", hash);
    }
    // An unknown parameter is stored all the same, so values set before a controller arrives are
    // kept.
    m_params.push_back({hash, value});
}

bool Animator::getBool(int hash) const {
    for (const Param& p : m_params) {
        if (p.hash == hash) return p.value;
    }
    // A parameter never set reads as false, so a condition that wants false holds from the start.
    return false;
}

std::string_view Animator::currentStateName() const {
    if (!m_controller || m_state < 0) return {};
    return m_controller->state(m_state).name;
}

AnimatorStateInfo Animator::info(int state, float time) const {
    AnimatorStateInfo out;
    if (!m_controller || state < 0) return out;
    const AnimatorState& s = m_controller->state(state);
    out.name = s.name;
    out.nameHash = s.hash;
    out.length = s.clip.length;
    // Not wrapped for loops: 2.5 s into a 1 s clip gives 2.5. A clip without length counts as
    // finished at 1.
    out.normalizedTime = s.clip.length > 0.f ? time / s.clip.length : 1.f;
    return out;
}

AnimatorStateInfo Animator::currentStateInfo() const {
    return info(m_state, m_time);
}

void Animator::addStateBehaviour(std::string_view state,
                                 std::unique_ptr<StateMachineBehaviour> hook) {
    const int index = m_controller ? m_controller->findState(state) : -1;
    if (index < 0) {
        log::warn("animator: no state '", state, "' to hook");
        return;
    }
    m_hooks[static_cast<std::size_t>(index)].push_back(std::move(hook));
}

void Animator::onEnable() {
    world().system<AnimationSystem>().add(*this);
}

void Animator::onDisable() {
    settle();  // the bones keep the last pose
    if (auto* s = world().findSystem<AnimationSystem>()) s->remove(*this);
}

void Animator::rebind() {
    // Written first so that bind reads settled transforms; the local values it finds become the
    // new base pose.
    settle();
    m_bound = false;
    bind();
}

// Records each bone's local values as the base that clip poses are applied on top of. A bone that
// isn't found stays null and is skipped from then on.
void Animator::bind() {
    m_bound = true;
    for (std::size_t i = 0; i < kBoneCount; ++i) {
        const Bone b = static_cast<Bone>(i);
        Transform* t = b == Bone::Self ? &transform() : findBelow(transform(), boneName(b));
        Binding& bind = m_bones[i];
        bind.object = t ? &t->gameObject() : nullptr;
        if (!t) continue;
        bind.position = t->localPosition();
        bind.rotation = t->localRotation();
        bind.scale = t->localScale();
    }
}

Transform* Animator::bone(Bone b) const {
    GameObject* o = m_bones[static_cast<std::size_t>(b)].object.get();
    return o ? &o->transform() : nullptr;
}

void Animator::enter(int state) {
    const AnimatorStateInfo i = info(state, 0.f);
    // Hooks may disable or destroy: walk a snapshot by index.
    auto& hooks = m_hooks[static_cast<std::size_t>(state)];
    for (std::size_t k = 0; k < hooks.size(); ++k) hooks[k]->onStateEnter(*this, i);
    m_entered.invoke(m_controller->state(state).name);
}

void Animator::exit(int state) {
    const AnimatorStateInfo i = info(state, m_time);
    auto& hooks = m_hooks[static_cast<std::size_t>(state)];
    for (std::size_t k = 0; k < hooks.size(); ++k) hooks[k]->onStateExit(*this, i);
    m_exited.invoke(m_controller->state(state).name);
}

bool Animator::conditionsHold(const AnimatorTransition& t) const {
    // A negative exit time means none. With 0.9 on a 2 s clip, the transition is barred until 1.8
    // s. An empty condition list holds at once.
    if (t.exitTime >= 0.f && currentStateInfo().normalizedTime < t.exitTime) return false;
    for (const AnimatorCondition& c : t.conditions) {
        if (getBool(c.parameter) != c.value) return false;
    }
    return true;
}

// Within each pass the first transition in the controller's order whose conditions hold is taken,
// so list order is priority.
bool Animator::tryTransition() {
    const AnimatorTransition* chosen = nullptr;
    // Transitions from any state are looked at first, then the current state's own.
    for (int pass = 0; pass < 2 && !chosen; ++pass) {
        for (const AnimatorTransition& t : m_controller->transitions()) {
            if (pass == 0 ? t.from != -1 : t.from != m_state) continue;
            if (pass == 0 && t.to == m_state && !t.canTransitionToSelf) continue;
            if (conditionsHold(t)) {
                chosen = &t;
                break;
            }
        }
    }
    if (!chosen) return false;
    // Only the chosen transition uses up its triggers, and it does so before the hooks run, so a
    // value set by a hook is not wiped here.
    for (const AnimatorCondition& c : chosen->conditions) {
        if (c.trigger) setBool(c.parameter, false);
    }
    const int from = m_state;
    // Must come before m_time is reset, because the exit hooks are told how far the state had
    // played.
    exit(from);
    // A zero duration is a hard cut with nothing to blend from. A transition during a fade
    // replaces the older source state, so at most two states are blended.
    m_previous = chosen->duration > 0.f ? from : -1;
    m_previousTime = m_time;
    m_fade = 0.f;
    m_fadeDuration = chosen->duration;
    m_state = chosen->to;
    m_time = 0.f;
    enter(m_state);
    return true;
}

void Animator::sample(int state, float time, Pose& out) const {
    const PoseClip& clip = m_controller->state(state).clip;
    if (!clip.sample) return;
    float phase = clip.length > 0.f ? time / clip.length : 1.f;
    // A looping clip at 2.5 lengths samples phase 0.5; a non-looping one holds its last phase, 1.
    phase = clip.loop ? phase - std::floor(phase) : std::clamp(phase, 0.f, 1.f);
    clip.sample(phase, out);
}

// Combines the pose with the recorded base: rotation and scale multiply, the offset adds. Bones
// the controller doesn't use are not touched.
void Animator::apply(const Pose& pose) {
    for (std::size_t i = 0; i < kBoneCount; ++i) {
        if (!m_used.test(i)) continue;
        const Binding& b = m_bones[i];
        GameObject* o = b.object.get();
        if (!o) continue;
        const BonePose& p = pose[static_cast<Bone>(i)];
        Transform& t = o->transform();
        t.setLocalRotation(b.rotation * p.rotation);
        t.setLocalPosition(b.position + p.offset);
        t.setLocalScale(b.scale * p.scale);
    }
}

void Animator::owePose() {
    m_owing = true;
    for (std::size_t i = 0; i < kBoneCount; ++i) {
        if (!m_used.test(i)) continue;
        if (GameObject* o = m_bones[i].object.get()) o->transform().deferPose(this);
    }
}

void Animator::dropPose() {
    if (!m_owing) return;
    // Cleared before the pose is written, so a settle reached from within that write returns at
    // once.
    m_owing = false;
    for (std::size_t i = 0; i < kBoneCount; ++i) {
        if (!m_used.test(i)) continue;
        GameObject* o = m_bones[i].object.get();
        if (o && o->transform().posePending()) o->transform().deferPose(nullptr);
    }
}

// Samples just the latest owed pose. Evaluate overwrites m_owed each time, so the frames in
// between cost no sampling.
void Animator::settle() {
    if (!m_owing) return;
    dropPose();
    if (!m_controller || m_owed.state < 0 || m_owed.state >= m_controller->stateCount()) return;
    Pose pose;
    sample(m_owed.state, m_owed.time, pose);
    if (m_owed.previous >= 0 && m_owed.previous < m_controller->stateCount()) {
        Pose before;
        sample(m_owed.previous, m_owed.previousTime, before);
        pose = Pose::blend(before, pose, m_owed.weight);
    }
    apply(pose);
}

void Animator::evaluate(float dt) {
    if (!m_controller || m_controller->stateCount() == 0) return;
    if (!m_bound) bind();
    if (!m_started) {
        m_started = true;
        m_state = std::clamp(m_controller->defaultState(), 0, m_controller->stateCount() - 1);
        m_time = 0.f;
        enter(m_state);
        // The enter hook may have disabled the animator or removed its controller, and the code
        // below needs both.
        if (!isActiveAndEnabled() || !m_controller) return;
    }
    const float step = dt * m_speed;
    m_time += step * m_controller->state(m_state).speed;
    if (m_previous >= 0) {
        m_previousTime += step * m_controller->state(m_previous).speed;
        // The fade runs on plain dt, so neither the animator's speed nor the state's changes how
        // long a blend lasts.
        m_fade += dt;
        if (m_fade >= m_fadeDuration) m_previous = -1;
    }
    tryTransition();
    if (!isActiveAndEnabled()) return;  // a hook switched the animator off

    m_owed = OwedPose{m_state, m_time, -1, 0.f, 1.f};
    Vec3 travel = m_controller->state(m_state).clip.rootVelocity;
    if (m_previous >= 0 && m_fadeDuration > 0.f) {
        // The weight of the new state: 0.1 s into a 0.4 s fade gives 0.25. On the frame of the
        // transition it is 0, so the old pose still shows in full.
        const float w = m_fade / m_fadeDuration;
        m_owed.previous = m_previous;
        m_owed.previousTime = m_previousTime;
        m_owed.weight = w;
        travel = glm::mix(m_controller->state(m_previous).clip.rootVelocity, travel, w);
    }
    owePose();
    if (m_applyRootMotion && step != 0.f) {
        // Travel is moved here at once, unlike the owed bone pose, and is scaled by the current
        // state's speed even during a fade.
        transform().translate(travel * step * m_controller->state(m_state).speed);
    }
    const AnimatorStateInfo now = currentStateInfo();
    auto& hooks = m_hooks[static_cast<std::size_t>(m_state)];
    for (std::size_t k = 0; k < hooks.size(); ++k) hooks[k]->onStateUpdate(*this, now);
}

void AnimationSystem::add(Animator& animator) {
    // The index doubles as the membership mark: -1 means not listed, which makes repeated adds and
    // removes harmless.
    if (animator.m_systemIndex >= 0) return;
    animator.m_systemIndex = static_cast<int>(m_animators.size());
    m_animators.push_back(&animator);
    ++m_live;
}

void AnimationSystem::remove(Animator& animator) {
    if (animator.m_systemIndex < 0) return;
    // Leave a hole: removal may happen while the list is being walked.
    m_animators[static_cast<std::size_t>(animator.m_systemIndex)] = nullptr;
    animator.m_systemIndex = -1;
    --m_live;
    m_holes = true;
}

void AnimationSystem::lateFrame() {
    const float dt = m_world.deltaTime();
    // The count is fixed up front, so an animator added by a hook waits for the next frame.
    // Indexing keeps the walk valid if the list reallocates.
    const std::size_t n = m_animators.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (Animator* a = m_animators[i]) a->evaluate(dt);
    }
    if (!m_holes) return;
    m_holes = false;
    // Closes the holes in order once the walk is over: [A, null, C] becomes [A, C], and C's index
    // changes from 2 to 1.
    std::size_t out = 0;
    for (Animator* a : m_animators) {
        if (!a) continue;
        a->m_systemIndex = static_cast<int>(out);
        m_animators[out++] = a;
    }
    m_animators.resize(out);
}

}  // namespace lw
