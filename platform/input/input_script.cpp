/*
 * Builds the time-ordered list of actions that Input::runScript plays. The builder calls wrap
 * their arguments, held by value, in a function and pass it to add, whose ordering lets runScript
 * stop at the first step not yet due.
 */
#include "platform/input/input_script.h"

#include <algorithm>
#include <utility>

#include "platform/input/input.h"

namespace lw {

InputScript& InputScript::add(Step step) {
    // The search finds the first later step, so adding times 1, 2, 1 puts the second 1 after the
    // first and before 2.
    auto after = std::upper_bound(m_steps.begin(), m_steps.end(), step.time,
                                  [](float t, const Step& s) { return t < s.time; });
    m_steps.insert(after, std::move(step));
    return *this;
}

InputScript& InputScript::at(float seconds, std::function<void(Input&)> action) {
    // An end equal to the start marks a step that runs once.
    return add({seconds, seconds, std::move(action)});
}

InputScript& InputScript::pressButton(float seconds, std::string name) {
    return at(seconds, [name = std::move(name)](Input& in) { in.pressButton(name); });
}

InputScript& InputScript::releaseButton(float seconds, std::string name) {
    return at(seconds, [name = std::move(name)](Input& in) { in.releaseButton(name); });
}

InputScript& InputScript::tapButton(float seconds, std::string name) {
    return at(seconds, [name = std::move(name)](Input& in) { in.tapButton(name); });
}

InputScript& InputScript::pressKey(float seconds, Key key) {
    return at(seconds, [key](Input& in) { in.pressKey(key); });
}

InputScript& InputScript::releaseKey(float seconds, Key key) {
    return at(seconds, [key](Input& in) { in.releaseKey(key); });
}

InputScript& InputScript::tapKey(float seconds, Key key) {
    return at(seconds, [key](Input& in) { in.tapKey(key); });
}

InputScript& InputScript::feedAxis(float seconds, std::string name, float delta) {
    return at(seconds, [name = std::move(name), delta](Input& in) { in.feedAxis(name, delta); });
}

InputScript& InputScript::holdAxis(float from, float to, std::string name, float perFrame) {
    // The negated test also refuses NaN.
    if (!(to > from)) return *this;
    return add(
        {from, to, [name = std::move(name), perFrame](Input& in) { in.feedAxis(name, perFrame); }});
}

float InputScript::duration() const {
    float end = 0.f;
    // The step that starts last need not end last: a hold from 1 to 5 and a tap at 3 give 5.
    for (const Step& s : m_steps) end = std::max(end, s.until);
    return end;
}

}  // namespace lw
