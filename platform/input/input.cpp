/*
 * Collects fed input in a queue and turns it into one settled state per frame. Key and button
 * feeds wait in m_feeds and axis deltas in each axis's pending sum; frameBegin first lets a
 * running script add its own feeds, then applyFeeds moves everything into the state that the
 * getters read. Feeding therefore changes nothing a getter returns until the next frameBegin.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

#include "platform/engine/log.h"

namespace lw {

namespace {
// Real time is summed in single-precision steps; a step due "at 1 s" must not slip a frame.
constexpr double kScriptTimeSlack = 1e-6;
}  // namespace

Input::Input(World& world) : m_world(world) {
    bindKey(Key::Space, kFire);
    bindKey(Key::R, kReload);
    bindKey(Key::Z, kZoom);
    bindKeyToAxis(Key::A, kHorizontal, -1.f);
    bindKeyToAxis(Key::Left, kHorizontal, -1.f);
    bindKeyToAxis(Key::D, kHorizontal, 1.f);
    bindKeyToAxis(Key::Right, kHorizontal, 1.f);
    bindKeyToAxis(Key::S, kVertical, -1.f);
    bindKeyToAxis(Key::Down, kVertical, -1.f);
    bindKeyToAxis(Key::W, kVertical, 1.f);
    bindKeyToAxis(Key::Up, kVertical, 1.f);
}

Input::Button& Input::button(std::string_view name) {
    // The map's transparent comparator lets find take the view directly, so a string is built only
    // for a new name. Map nodes do not move, so the returned reference survives later insertions.
    auto it = m_buttons.find(name);
    if (it == m_buttons.end()) it = m_buttons.emplace(std::string(name), Button{}).first;
    return it->second;
}

Input::Axis& Input::axis(std::string_view name) {
    auto it = m_axes.find(name);
    if (it == m_axes.end()) it = m_axes.emplace(std::string(name), Axis{}).first;
    return it->second;
}

// ---- reading ----

float Input::getAxis(std::string_view name) const {
    auto it = m_axes.find(name);
    return it == m_axes.end() ? 0.f : it->second.value;
}

bool Input::getButton(std::string_view name) const {
    auto it = m_buttons.find(name);
    return it != m_buttons.end() && it->second.state.held;
}

bool Input::getButtonDown(std::string_view name) const {
    auto it = m_buttons.find(name);
    return it != m_buttons.end() && it->second.state.down;
}

bool Input::getButtonUp(std::string_view name) const {
    auto it = m_buttons.find(name);
    return it != m_buttons.end() && it->second.state.up;
}

bool Input::getKey(Key key) const {
    // m_keys has exactly Key::Count entries, so the range test keeps the cast inside the array.
    return key != Key::None && key < Key::Count && m_keys[static_cast<std::size_t>(key)].held;
}

bool Input::getKeyDown(Key key) const {
    return key != Key::None && key < Key::Count && m_keys[static_cast<std::size_t>(key)].down;
}

bool Input::getKeyUp(Key key) const {
    return key != Key::None && key < Key::Count && m_keys[static_cast<std::size_t>(key)].up;
}

bool Input::anyKey() const {
    return std::any_of(m_keys.begin(), m_keys.end(), [](const Switch& s) { return s.held; });
}

bool Input::anyKeyDown() const {
    return std::any_of(m_keys.begin(), m_keys.end(), [](const Switch& s) { return s.down; });
}

// ---- feeding ----

void Input::feedAxis(std::string_view name, float delta) {
    // One NaN added to pending would swallow every other delta of that frame.
    if (!std::isfinite(delta)) {
        log::warn("input: axis \"", name, "\" fed a non-finite value; dropped");
        return;
    }
    axis(name).pending += delta;
}

void Input::feedLook(Vec2 pixelDelta) {
    // At the default scale of 0.1, 30 pixels give 3 axis units. Each component is checked
    // separately, so a bad x does not lose y.
    feedAxis(kMouseX, pixelDelta.x * m_lookScale);
    feedAxis(kMouseY, pixelDelta.y * m_lookScale);
}

void Input::setLookScale(float axisUnitsPerPixel) {
    if (!std::isfinite(axisUnitsPerPixel)) {
        log::warn("input: look scale ", axisUnitsPerPixel, " refused");
        return;
    }
    m_lookScale = axisUnitsPerPixel;
}

void Input::pressButton(std::string_view name) {
    m_feeds.push_back({false, Key::None, std::string(name), true});
}

void Input::releaseButton(std::string_view name) {
    m_feeds.push_back({false, Key::None, std::string(name), false});
}

void Input::tapButton(std::string_view name) {
    // Both feeds are queued at once; applyFeeds takes the press and defers the release by a frame.
    // If the name is already held, the press changes nothing and the release applies at once.
    pressButton(name);
    releaseButton(name);
}

void Input::pressKey(Key key) {
    // applyFeeds indexes its key arrays without a check and relies on this one.
    if (key == Key::None || key >= Key::Count) return;
    m_feeds.push_back({true, key, {}, true});
}

void Input::releaseKey(Key key) {
    if (key == Key::None || key >= Key::Count) return;
    m_feeds.push_back({true, key, {}, false});
}

void Input::tapKey(Key key) {
    pressKey(key);
    releaseKey(key);
}

void Input::releaseAll() {
    // Feeds not yet applied are moot: nothing may stay held or go down after this.
    m_feeds.clear();
    // These are queued like other releases, so getters still report the old state until the next
    // frame. A running script is not stopped and can press again.
    for (auto& [name, b] : m_buttons) {
        if (b.fed) releaseButton(name);
    }
    for (std::size_t k = 1; k < kKeyCount; ++k) {
        if (m_keyRaw[k]) releaseKey(static_cast<Key>(k));
    }
}

// ---- bindings ----

void Input::bindKey(Key key, std::string_view name) {
    if (key == Key::None || key >= Key::Count) return;
    button(name);  // a bound button exists before its first press
    m_keyButtons.push_back({key, std::string(name)});
}

void Input::bindKeyToAxis(Key key, std::string_view name, float value) {
    if (key == Key::None || key >= Key::Count || !std::isfinite(value)) return;
    axis(name);
    // Bindings accumulate: the same key bound twice to an axis with 0.5 contributes 1.
    m_keyAxes.push_back({key, std::string(name), value});
}

void Input::clearKeyBindings() {
    // The buttons and axes stay known; a button held only by a key goes up at the next frame.
    m_keyButtons.clear();
    m_keyAxes.clear();
}

// ---- the input phase ----

void Input::frameBegin() {
    // The script goes first so that what its steps feed counts in this same frame.
    runScript();
    applyFeeds();
}

void Input::applyFeeds() {
    // Each key and button changes at most once per frame; later feeds for it wait for the next
    // frame, in order, so a press and release between two frames is seen as one frame held.
    std::vector<Feed> later;
    std::unordered_set<std::string> changedButtons;
    std::array<bool, kKeyCount> changedKeys{};
    for (Feed& f : m_feeds) {
        if (f.isKey) {
            const auto k = static_cast<std::size_t>(f.key);
            // Once a key has changed, even a repeated feed must wait, or order would be lost.
            // Press, release, press on a free key spreads over three frames.
            if (changedKeys[k]) {
                later.push_back(std::move(f));
            } else if (m_keyRaw[k] != f.press) {
                m_keyRaw[k] = f.press;
                changedKeys[k] = true;
            }
        } else {
            Button& b = button(f.button);
            if (changedButtons.count(f.button)) {
                later.push_back(std::move(f));
            } else if (b.fed != f.press) {
                b.fed = f.press;
                changedButtons.insert(f.button);
            }
        }
    }
    m_feeds = std::move(later);

    // Every key settles every frame, fed or not, because this is what clears last frame's down and
    // up.
    for (std::size_t k = 0; k < kKeyCount; ++k) m_keys[k].settle(m_keyRaw[k]);

    for (auto& [name, b] : m_buttons) {
        // A button is held by name or by any bound key, so letting go of one while the other holds
        // gives no up.
        bool held = b.fed;
        for (const KeyButton& kb : m_keyButtons) {
            if (!held && kb.button == name && m_keyRaw[static_cast<std::size_t>(kb.key)]) {
                held = true;
            }
        }
        b.state.settle(held);
    }

    for (auto& [name, a] : m_axes) {
        float fromKeys = 0.f;
        for (const KeyAxis& ka : m_keyAxes) {
            if (ka.axis == name && m_keyRaw[static_cast<std::size_t>(ka.key)]) {
                fromKeys += ka.value;
            }
        }
        // Only the keys' share is limited: A and Left together sum to -2 and count as -1, while
        // fed deltas pass unclamped.
        a.value = a.pending + std::clamp(fromKeys, -1.f, 1.f);
        a.pending = 0.f;
    }
}

// ---- scripts ----

void Input::play(InputScript script) {
    // The new generation tells a runScript that is in the middle of a step to drop its own copy.
    ++m_scriptGeneration;
    m_script = RunningScript{std::move(script), m_world.realtimeSinceStartup(), 0, {}};
}

void Input::stopScript() {
    ++m_scriptGeneration;
    m_script.reset();
}

void Input::runScript() {
    if (!m_script) return;
    // Steps may start or stop scripts themselves; run on a copy of the state and keep it only if
    // nothing replaced it meanwhile.
    RunningScript run = std::move(*m_script);
    // The actions live in the local copy, so a step that calls play does not destroy the function
    // it runs in. Until the end of this call scriptRunning reports false.
    m_script.reset();
    const int generation = m_scriptGeneration;
    const double elapsed = m_world.realtimeSinceStartup() - run.startedAt + kScriptTimeSlack;

    std::vector<std::size_t> stillHolding;
    for (std::size_t i : run.holding) {
        const InputScript::Step& step = run.script.m_steps[i];
        if (elapsed >= step.until) continue;
        step.action(*this);
        stillHolding.push_back(i);
        if (generation != m_scriptGeneration) return;
    }
    while (run.next < run.script.m_steps.size() && run.script.m_steps[run.next].time <= elapsed) {
        const std::size_t i = run.next++;
        const InputScript::Step& step = run.script.m_steps[i];
        // A hold from 1.0 to 1.1 feeds nothing if frames fall at 0.9 and 1.2, whereas a one-time
        // step still runs late.
        if (step.until > step.time && elapsed >= step.until) continue;  // its whole span passed
        step.action(*this);
        if (step.until > step.time) stillHolding.push_back(i);
        if (generation != m_scriptGeneration) return;
    }
    run.holding = std::move(stillHolding);
    // With no step left to start or repeat, m_script stays empty and the script counts as
    // finished.
    if (run.next < run.script.m_steps.size() || !run.holding.empty()) m_script = std::move(run);
}

}  // namespace lw
