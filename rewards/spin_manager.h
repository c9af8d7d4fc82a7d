#pragma once
// The wheel panel: one free spin per period, paid spins, and the countdown to the next free
// spin. The free-spin state lives in the saved keys "lastFreeSpinUsed" (100-nanosecond ticks of
// the local clock, as decimal text) and "hasFreeSpin" (above 0: a free spin is owed at once).

#include <cstdint>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/ui/graphic.h"

namespace lw {

class SpinWheel;

class SpinManager : public Component {
  public:
    Ref<GameObject> FreeSpinBtn;
    Ref<GameObject> SpinBtn;  // the paid spin
    Ref<Text> timeText;
    std::uint64_t lastFreeSpinUsed = 0;
    float TimeToOpen = 3.f;  // the free-spin period in milliseconds; the scene sets the real one
    Ref<GameObject> _spinPanel;
    Ref<SpinWheel> _spinWheel;

    void UseFreeSpin();
    void UsePaidSpin();
    void OpenSpinPanel();
    void CloseSpinPanel();
    // Whether a free spin is available now; shows "00:00:00" when the period is over.
    bool HasFreeSpin();
    // Seconds until the next free spin (negative once it is available).
    float remainingSeconds() const;

    // "23h 05m 09s": whole hours, then two-digit minutes and seconds.
    static std::string countdownText(float remainingSeconds);

  protected:
    void start() override;
    void fixedUpdate() override;

  private:
    void refreshCountdown();
    static std::uint64_t nowTicks();
};

}  // namespace lw
