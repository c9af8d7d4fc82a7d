#pragma once
// A text that shows a time value as minutes and seconds and counts it down (or up) in game time.
// Counting down, it stands still at zero and raises OnTimeUp once.

#include <cstdint>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/ui/graphic.h"

namespace lw {

class TimeEvent : public Event<> {};

class CountdownTimer : public Component {
  public:
    static inline Ref<CountdownTimer> instance;  // the first live timer
    static inline TimeEvent OnTimeUp;

    Ref<Text> _timeText;         // optional
    float _time = 100.f;         // seconds
    std::int32_t lastTime = -1;  // whole seconds last shown
    bool timeUp = false;
    bool forward = false;  // true counts up

    void startTime(float value);

    // "01:05" for 65 s, "10:00" for 600 s, "62:05" for 3725 s.
    static std::string format(std::int32_t seconds);

  protected:
    void awake() override;
    void start() override;
    void update() override;

  private:
    void refresh();
};

}  // namespace lw
