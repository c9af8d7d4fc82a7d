#pragma once
// The prize wheel: draws a prize by weight first, then turns onto it. A spin that draws prize i
// ends at the rotation i x anglePerItem plus whole turns (degrees about the view axis,
// counter-clockwise on screen), so the wheel's art puts prize i that far clockwise from the
// pointer. The number of turns, the duration and the easing curve are drawn per spin.

#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/curve.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/ui/graphic.h"
#include "rewards/kv_reward.h"

namespace lw {

class SpinWheel : public Component {
  public:
    static constexpr std::int32_t kSpinPrice = 100;  // coins for a paid spin
    static constexpr float kSecondsPerTurn = 1.5f;

    std::vector<Kv_Reward> prize;                 // in wheel order
    std::vector<AnimationCurve> animationCurves;  // easing from 0 at the start to 1 at the end
    bool spinning = false;
    float anglePerItem = 0.f;     // 360 div the prize count, in whole degrees
    std::int32_t randomTime = 0;  // full turns of the current spin, also its duration factor
    std::int32_t itemNumber = 0;  // the prize drawn for the current spin
    std::vector<Ref<Image>> _rewardSprites;  // one slot per prize, same order
    std::vector<Ref<Text>> _rewardTexts;     // one slot per prize, same order
    Ref<GameObject> rewardPanel;
    Ref<Image> rewardPanelsprite;
    Ref<Text> rewardPaneltext;
    std::vector<std::int32_t> _probabilityList;  // prize i appears `priority` times
    // Space spins unpaid: a development shortcut, off unless a scene switches it on before the
    // wheel's first frame.
    bool debugSpinKey = false;

    // Raised after a spin's prize is paid, with its index.
    Event<std::int32_t> prizePaid;

    // Starts a spin unless one is running. A paid spin charges kSpinPrice coins through the
    // currency store, which refuses when the balance is short; the spin goes on either way.
    void Spin(bool paid);
    // A prize index by weight.
    std::int32_t GetRewardNumber();
    // Shows and pays the prize at itemNumber.
    void GiveReward();

    // The rotation about the view axis, degrees in [0, 360).
    float angle() const;
    float spinDuration() const { return static_cast<float>(randomTime) * kSecondsPerTurn; }

  protected:
    void start() override;
    void update() override;

  private:
    void setUp();
    Routine spinRoutine(float duration, float targetAngle);

    bool m_setUp = false;
};

}  // namespace lw
