#pragma once
// The animation controller on a character, weapon or panel: parameters in, a pose on the bones
// out. Animators are evaluated by the AnimationSystem after the late per-frame steps of each
// frame, in game time (a paused game holds every pose).
//
// A disabled animator leaves the bones where they are, so that a ragdoll can take over. With
// root motion on, the clip's own travel moves the animator's object.
//
// The pose of a frame is written to the bones when something first reads or writes one of them
// (or anything below them), not at the evaluation: a frame in which nothing looks at a figure
// costs it no posing. What a reader sees is the same either way.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animator_controller.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/world.h"

namespace lw {

class Animator;

struct AnimatorStateInfo {
    std::string_view name;
    int nameHash = 0;
    float normalizedTime = 0.f;  // whole cycles played so far, plus the fraction of this one
    float length = 0.f;          // seconds per cycle
};

// Hooks attached to a state: told when the animator enters and leaves it, and every frame in it.
class StateMachineBehaviour {
  public:
    virtual ~StateMachineBehaviour() = default;
    virtual void onStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
    virtual void onStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
    virtual void onStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
};

class Animator : public Component, private DeferredPose {
  public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);
    ~Animator() override;

    static int stringToHash(std::string_view name) { return animatorHash(name); }

    void setController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return m_controller.get(); }

    void setBool(std::string_view name, bool value) { setBool(stringToHash(name), value); }
    void setBool(int hash, bool value);
    bool getBool(std::string_view name) const { return getBool(stringToHash(name)); }
    bool getBool(int hash) const;
    void setTrigger(std::string_view name) { setBool(stringToHash(name), true); }
    void setTrigger(int hash) { setBool(hash, true); }
    void resetTrigger(std::string_view name) { setBool(stringToHash(name), false); }
    void resetTrigger(int hash) { setBool(hash, false); }

    bool applyRootMotion() const { return m_applyRootMotion; }
    void setApplyRootMotion(bool on) { m_applyRootMotion = on; }
    float speed() const { return m_speed; }
    void setSpeed(float speed) { m_speed = speed; }

    // The state being played ("" before the first evaluation or without a controller).
    std::string_view currentStateName() const;
    bool isInState(std::string_view name) const { return currentStateName() == name; }
    AnimatorStateInfo currentStateInfo() const;
    bool isInTransition() const { return m_previous >= 0; }

    // A hook for one state of this animator only (the controller's own hooks apply to all).
    void addStateBehaviour(std::string_view state, std::unique_ptr<StateMachineBehaviour> hook);
    template <class T, class... Args>
    T& addStateBehaviour(std::string_view state, Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        addStateBehaviour(state, std::move(owned));
        return ref;
    }

    // Raised with the state's name after the hooks.
    Event<const std::string&>& stateEntered() { return m_entered; }
    Event<const std::string&>& stateExited() { return m_exited; }

    // Advances by `dt` seconds and poses the bones (the animation service calls it each frame).
    void evaluate(float dt);
    // Writes the pose of the last evaluation to the bones now, if it is still owed.
    void settle() override;
    // Finds the bones again and takes their current local poses as the rest pose.
    void rebind();
    Transform* bone(Bone bone) const;

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    friend class AnimationSystem;

    struct Param {
        int hash;
        bool value;
    };
    struct Binding {
        Ref<GameObject> object;
        Vec3 position{0.f};
        Quat rotation = identityRotation();
        Vec3 scale{1.f};
    };

    void bind();
    void enter(int state);
    void exit(int state);
    AnimatorStateInfo info(int state, float time) const;
    bool conditionsHold(const AnimatorTransition& t) const;
    bool tryTransition();
    void sample(int state, float time, Pose& out) const;
    void apply(const Pose& pose);
    // The bones owe the pose of the frame just evaluated (see settle).
    void owePose();
    // Forgets an owed pose without writing it.
    void dropPose();

    std::shared_ptr<const AnimatorController> m_controller;
    std::vector<Param> m_params;
    std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> m_hooks;  // per state
    std::vector<int> m_warned;
    bool m_applyRootMotion = false;
    float m_speed = 1.f;
    bool m_bound = false;
    bool m_started = false;
    int m_state = -1;
    float m_time = 0.f;
    int m_previous = -1;  // state faded out during a transition
    float m_previousTime = 0.f;
    float m_fade = 0.f;
    float m_fadeDuration = 0.f;
    std::array<Binding, kBoneCount> m_bones{};
    std::bitset<kBoneCount> m_used;
    // What the owed pose is made of: the clips and their times at the evaluation.
    struct OwedPose {
        int state = -1;
        float time = 0.f;
        int previous = -1;  // blended from, when at or above 0
        float previousTime = 0.f;
        float weight = 1.f;
    };
    OwedPose m_owed;
    bool m_owing = false;
    Event<const std::string&> m_entered, m_exited;
    int m_systemIndex = -1;
};

// Evaluates every enabled animator once per frame, after the late per-frame steps.
class AnimationSystem : public System {
  public:
    static constexpr SystemPhase kPhase = SystemPhase::Game;
    explicit AnimationSystem(World& world) : m_world(world) {}
    void lateFrame() override;
    std::size_t animatorCount() const { return m_live; }

    void add(Animator& animator);
    void remove(Animator& animator);

  private:
    World& m_world;
    std::vector<Animator*> m_animators;
    std::size_t m_live = 0;
    bool m_holes = false;
};

}  // namespace lw
