#pragma once
// An animation-state hook: root motion is off while the state it is attached to plays and back on
// once it is left.

#include "platform/animation/animator.h"

namespace lw {

class RootMotionOff : public StateMachineBehaviour {
  public:
    float ColliderTestTime = 0.f;  // scene data; not read

    void onStateEnter(Animator& animator, const AnimatorStateInfo& /*state*/) override {
        animator.setApplyRootMotion(false);
    }
    void onStateExit(Animator& animator, const AnimatorStateInfo& /*state*/) override {
        animator.setApplyRootMotion(true);
    }
};

}  // namespace lw
