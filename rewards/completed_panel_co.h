#pragma once
// The reveal of the level-complete panel: five stars one after another with a punch of the
// panel's frame and voice sounds, the mission stamp, one reward offer chosen at random and, when
// the mode has a next level, the continue button. It also records that the tutorial is finished.
// It computes no score: all five stars are always shown. Waits are in game time, so pausing holds
// the reveal where it is.

#include <vector>

#include "platform/animation/animator.h"
#include "platform/engine/world.h"

namespace lw {

class CompletedPanelCo : public Component {
  public:
    std::vector<Ref<GameObject>> _stars;  // at least five, shown in index order
    Ref<GameObject> _continue;            // the next-level button
    Ref<GameObject> _missionStamp;
    Ref<Animator> _innerAnim;                 // gets the trigger "Punch"
    std::vector<Ref<GameObject>> _rewardsBtn;  // exactly one of them is shown

  protected:
    // The opening step: the panel's first activation.
    void start() override;

  private:
    Routine _startwinco();
    Routine _startwinco1();
    Routine _startwinco2();
    Routine _startwinco3();
    Routine _startwinco4();
    Routine _startwinco6();
    Routine _startwinco5();
    Routine _starwinco7();

    void showStar(int index);
    void punch();
    void play(std::string_view sound);
};

}  // namespace lw
