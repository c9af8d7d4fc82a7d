#pragma once
// Animation controllers: a small state machine described as data. Each state plays one pose
// clip; transitions fire on parameter conditions, optionally once the clip has played to a point.
// One controller is shared by every animator of a kind of character.
//
// Parameters are bools. A condition reads one either as a bool (left as it is) or as a trigger
// (reset when its transition fires), so the same name can be a bool in one controller and a
// trigger in another. A trigger set again every frame stays latched until a transition uses it.

#include <bitset>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/pose.h"

namespace lw {

class StateMachineBehaviour;
class AnimatorController;

int animatorHash(std::string_view name);

struct AnimatorCondition {
    int parameter = 0;
    bool value = true;     // the bool must read this
    bool trigger = false;  // consumed when the transition fires
};

struct AnimatorTransition {
    int from = -1;  // -1: from any state
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    float exitTime = -1.f;             // normalised clip time that must have passed; < 0 for none
    float duration = 0.2f;             // cross-fade seconds
    bool canTransitionToSelf = false;  // for transitions from any state
    AnimatorController* owner = nullptr;

    AnimatorTransition& when(std::string_view parameter, bool value);
    AnimatorTransition& onTrigger(std::string_view parameter);
    AnimatorTransition& atExit(float normalizedTime = 1.f);
    AnimatorTransition& blend(float seconds);
    AnimatorTransition& toSelf(bool allowed = true);
};

using BehaviourFactory = std::function<std::unique_ptr<StateMachineBehaviour>()>;

struct AnimatorState {
    std::string name;
    int hash = 0;
    PoseClip clip;
    float speed = 1.f;
    std::vector<BehaviourFactory> behaviours;  // one instance per animator
};

class AnimatorController {
  public:
    explicit AnimatorController(std::string name) : m_name(std::move(name)) {}
    // A copy to extend, for example with hooks on some states of a shared definition.
    AnimatorController(const AnimatorController& other);
    AnimatorController& operator=(const AnimatorController& other);

    const std::string& name() const { return m_name; }

    // The first state added is the default one.
    int addState(std::string name, PoseClip clip, float speed = 1.f);
    void setDefaultState(int state) { m_default = state; }
    AnimatorTransition& addTransition(int from, int to);
    AnimatorTransition& addAnyStateTransition(int to);
    template <class T, class... Args>
    void addBehaviour(int state, Args... args) {
        m_states.at(static_cast<std::size_t>(state)).behaviours.push_back([=] {
            return std::make_unique<T>(args...);
        });
    }

    int defaultState() const { return m_default; }
    int stateCount() const { return static_cast<int>(m_states.size()); }
    const AnimatorState& state(int index) const {
        return m_states.at(static_cast<std::size_t>(index));
    }
    AnimatorState& state(int index) { return m_states.at(static_cast<std::size_t>(index)); }
    int findState(std::string_view name) const;
    const std::deque<AnimatorTransition>& transitions() const { return m_transitions; }
    // Parameters the conditions read, by hash and by name.
    bool hasParameter(int hash) const;
    const std::vector<std::string>& parameterNames() const { return m_parameterNames; }
    // Bones any clip of this controller moves; the animator leaves the others alone.
    std::bitset<kBoneCount> usedBones() const;

  private:
    friend struct AnimatorTransition;
    void noteParameter(std::string_view name);

    std::string m_name;
    std::vector<AnimatorState> m_states;
    std::deque<AnimatorTransition> m_transitions;  // stable addresses for the builder calls
    std::vector<int> m_parameters;
    std::vector<std::string> m_parameterNames;
    int m_default = 0;
};

}  // namespace lw
