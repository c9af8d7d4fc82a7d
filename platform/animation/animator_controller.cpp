/*
 * Builds the state machine description that animators play. States sit in a vector and are
 * referred to by the index addState returns, so they are added before the transitions that name
 * them. Transitions are filled in through chained calls on the reference addTransition hands back.
 * A condition stores just its parameter's hash, so the calls that add one also report the name to
 * the owning controller, which keeps the list of known parameters.
 */
#include "platform/animation/animator_controller.h"

#include <algorithm>

namespace lw {

int animatorHash(std::string_view name) {
    // FNV-1a: stable across runs and platforms, like the hashes the game stores.
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        // Without the cast, a byte of 0x80 or above would be sign-extended where char is signed
        // and would flip the upper 24 bits of the hash too.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

AnimatorTransition& AnimatorTransition::when(std::string_view parameter, bool value) {
    conditions.push_back({animatorHash(parameter), value, false});
    if (owner) owner->noteParameter(parameter);
    return *this;
}

AnimatorTransition& AnimatorTransition::onTrigger(std::string_view parameter) {
    conditions.push_back({animatorHash(parameter), true, true});
    if (owner) owner->noteParameter(parameter);
    return *this;
}

AnimatorTransition& AnimatorTransition::atExit(float normalizedTime) {
    exitTime = normalizedTime;
    return *this;
}

AnimatorTransition& AnimatorTransition::blend(float seconds) {
    duration = std::max(seconds, 0.f);
    return *this;
}

AnimatorTransition& AnimatorTransition::toSelf(bool allowed) {
    canTransitionToSelf = allowed;
    return *this;
}

AnimatorController::AnimatorController(const AnimatorController& other) {
    *this = other;
}

AnimatorController& AnimatorController::operator=(const AnimatorController& other) {
    if (this == &other) return *this;
    m_name = other.m_name;
    m_states = other.m_states;
    m_transitions = other.m_transitions;
    // The copied transitions still name the other controller as owner; left so, a later when() on
    // one would register its parameter there.
    for (AnimatorTransition& t : m_transitions) t.owner = this;
    m_parameters = other.m_parameters;
    m_parameterNames = other.m_parameterNames;
    m_default = other.m_default;
    return *this;
}

int AnimatorController::addState(std::string name, PoseClip clip, float speed) {
    AnimatorState s;
    // Hashed first, because the next line moves the name away.
    s.hash = animatorHash(name);
    s.name = std::move(name);
    s.clip = std::move(clip);
    s.speed = speed;
    m_states.push_back(std::move(s));
    return static_cast<int>(m_states.size()) - 1;
}

AnimatorTransition& AnimatorController::addTransition(int from, int to) {
    AnimatorTransition& t = m_transitions.emplace_back();
    t.from = from;
    t.to = to;
    t.owner = this;
    return t;
}

AnimatorTransition& AnimatorController::addAnyStateTransition(int to) {
    return addTransition(-1, to);
}

int AnimatorController::findState(std::string_view name) const {
    for (std::size_t i = 0; i < m_states.size(); ++i) {
        if (m_states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

bool AnimatorController::hasParameter(int hash) const {
    return std::find(m_parameters.begin(), m_parameters.end(), hash) != m_parameters.end();
}

void AnimatorController::noteParameter(std::string_view name) {
    const int h = animatorHash(name);
    // Parameters are told apart by hash alone. One read by several transitions is listed once, and
    // the hash and name lists stay parallel.
    if (hasParameter(h)) return;
    m_parameters.push_back(h);
    m_parameterNames.emplace_back(name);
}

std::bitset<kBoneCount> AnimatorController::usedBones() const {
    std::bitset<kBoneCount> used;
    Pose p;
    for (const AnimatorState& s : m_states) {
        if (!s.clip.sample) continue;
        // Samples the start and the middle of the cycle, so a clip has to write each bone it moves
        // at one of these phases. Writing a neutral value counts as use.
        for (float phase : {0.f, 0.5f}) {
            p.clear();
            s.clip.sample(phase, p);
            used |= p.used();
        }
    }
    return used;
}

}  // namespace lw
