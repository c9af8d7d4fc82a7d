#include "rewards/countdown_timer.h"

#include <cmath>

#include "platform/engine/world.h"

namespace lw {

void CountdownTimer::awake() {
    if (!instance) instance = this;
}

void CountdownTimer::start() {
    timeUp = false;
    refresh();
}

void CountdownTimer::update() {
    if (_time <= 0.f) return;
    _time += forward ? Time::deltaTime() : -Time::deltaTime();
    refresh();
}

void CountdownTimer::startTime(float value) {
    _time = value;
    timeUp = false;
    refresh();
}

std::string CountdownTimer::format(std::int32_t t) {
    if (t < 0) t = 0;  // only a value set below zero gets here; it shows as zero
    std::string s = t < 600 ? "0" : "";
    s += std::to_string(t / 60);
    s += ":";
    if (t % 60 < 10) s += "0";
    s += std::to_string(t % 60);
    return s;
}

void CountdownTimer::refresh() {
    // Clamped so that a huge value cannot overflow the whole seconds.
    const float clamped = std::fmax(std::fmin(_time, 2.0e9f), -2.0e9f);
    const auto t = static_cast<std::int32_t>(std::trunc(clamped));
    if (t != lastTime) {
        lastTime = t;
        if (Text* text = _timeText.get()) text->text = format(t);
    }
    if (_time <= 0.f) {
        timeUp = true;
        OnTimeUp.invoke();
    }
}

}  // namespace lw
