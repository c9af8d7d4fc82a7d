#pragma once
// One day tile of the daily-reward streak: its day number, its coin amount, and a style for the
// day that is claimable or next in line (Available), the days before it (Claimed, with a tick)
// and the days after it (Locked, with a lock).

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/ui/graphic.h"
#include "platform/ui/outline.h"

namespace lw {

class DailyReward : public Component {
  public:
    enum class State { Available, Claimed, Locked };

    static constexpr Color kOutline = Color::white();
    static constexpr Vec2 kOutlineOffset{-2.f, -2.f};
    static constexpr Color kAvailableOutline = Color::yellow();
    static constexpr Vec2 kAvailableOffset{-3.f, -3.f};

    std::int32_t id = 0;           // day index 0..6
    std::int32_t rewardCount = 1;  // coins paid for this day
    Ref<Text> dayText;
    Ref<Text> rewardText;
    Ref<GameObject> xlock;
    Ref<GameObject> tickmark;
    // The tile's outline; the one on the tile's own object when not set.
    Ref<Outline> outline;

    void UpdateInfo(std::int32_t availableReward);
    State state() const { return m_state; }

  protected:
    void start() override;

  private:
    Outline* tileOutline();
    State m_state = State::Locked;
};

}  // namespace lw
