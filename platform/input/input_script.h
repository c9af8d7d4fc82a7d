#pragma once
// A queue of timed input for tests and bots: what to feed, and when, in seconds of real time from
// the moment Input::play starts it. Steps with the same time run in the order they were added.

#include <functional>
#include <string>
#include <vector>

#include "platform/input/keys.h"

namespace lw {

class Input;

class InputScript {
  public:
    // Any action on the input (or on anything else a bot wants to do at that time).
    InputScript& at(float seconds, std::function<void(Input&)> action);
    InputScript& pressButton(float seconds, std::string name);
    InputScript& releaseButton(float seconds, std::string name);
    InputScript& tapButton(float seconds, std::string name);
    InputScript& pressKey(float seconds, Key key);
    InputScript& releaseKey(float seconds, Key key);
    InputScript& tapKey(float seconds, Key key);
    // `delta` added once, in the first frame at or after `seconds`.
    InputScript& feedAxis(float seconds, std::string name, float delta);
    // `perFrame` added in every frame from `from` until before `to`.
    InputScript& holdAxis(float from, float to, std::string name, float perFrame);

    // Time of the last step (the end of the last held axis).
    float duration() const;
    bool empty() const { return m_steps.empty(); }

  private:
    friend class Input;
    struct Step {
        float time;
        float until;  // > time: repeats every frame until then
        std::function<void(Input&)> action;
    };
    InputScript& add(Step step);
    std::vector<Step> m_steps;  // ordered by time, stable
};

}  // namespace lw
