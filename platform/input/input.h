#pragma once
// The touch controls the game reads: named virtual axes ("Mouse X", "Mouse Y", "Horizontal",
// "Vertical") and buttons ("Fire", "Reload", "Zoom"), plus keyboard keys.
//
// Whoever produces input (the window, a test, a bot, an InputScript) feeds it through the feed
// calls at any time; everything fed takes effect at the next frame's input phase
// (System::frameBegin) and holds for that whole frame, so that "pressed this frame" is true in
// exactly one frame. A press and release fed between the same two frames still shows as held for
// one frame and released in the next. Axis deltas fed between two frames add up and are the axis
// value for the next frame only.
//
// Default key bindings: Space holds "Fire", R "Reload", Z "Zoom"; A/D and Left/Right move
// "Horizontal" by -1/+1, S/W and Down/Up "Vertical" by -1/+1.

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/world.h"
#include "platform/input/input_script.h"
#include "platform/input/keys.h"

namespace lw {

class Input : public System {
  public:
    static constexpr SystemPhase kPhase = SystemPhase::Input;
    static constexpr std::string_view kMouseX = "Mouse X";
    static constexpr std::string_view kMouseY = "Mouse Y";
    static constexpr std::string_view kHorizontal = "Horizontal";
    static constexpr std::string_view kVertical = "Vertical";
    static constexpr std::string_view kFire = "Fire";
    static constexpr std::string_view kReload = "Reload";
    static constexpr std::string_view kZoom = "Zoom";

    explicit Input(World& world);
    void frameBegin() override;

    // ---- what the game reads (state of the current frame) ----
    float getAxis(std::string_view name) const;
    bool getButton(std::string_view name) const;
    bool getButtonDown(std::string_view name) const;  // went down this frame
    bool getButtonUp(std::string_view name) const;    // went up this frame
    bool getKey(Key key) const;
    bool getKeyDown(Key key) const;
    bool getKeyUp(Key key) const;
    bool anyKey() const;
    bool anyKeyDown() const;

    // ---- feeding ----
    // Adds to the axis value of the next frame. Non-finite values are dropped with a log line.
    void feedAxis(std::string_view name, float delta);
    // A look movement of the pointer in pixels (y up): "Mouse X" and "Mouse Y" get
    // pixels x lookScale.
    void feedLook(Vec2 pixelDelta);
    void setLookScale(float axisUnitsPerPixel);
    float lookScale() const { return m_lookScale; }
    void pressButton(std::string_view name);
    void releaseButton(std::string_view name);
    // Down for one frame, up in the next.
    void tapButton(std::string_view name);
    void pressKey(Key key);
    void releaseKey(Key key);
    void tapKey(Key key);
    // Releases every held button and key (the window lost focus).
    void releaseAll();

    // ---- key bindings ----
    // While `key` is held, so is `button` (besides any press fed by name).
    void bindKey(Key key, std::string_view button);
    // While `key` is held, `axis` gets `value` each frame; the keys' sum is limited to [-1, 1].
    void bindKeyToAxis(Key key, std::string_view axis, float value);
    void clearKeyBindings();

    // ---- scripted input ----
    // Runs `script` from now on; its times are seconds of real time from this call, so a script
    // goes on while the game is paused. Replaces a script still running.
    void play(InputScript script);
    void stopScript();
    bool scriptRunning() const { return m_script.has_value(); }

  private:
    struct Switch {
        bool held = false, down = false, up = false;
        void settle(bool nowHeld) {
            down = nowHeld && !held;
            up = !nowHeld && held;
            held = nowHeld;
        }
    };
    struct Button {
        Switch state;
        bool fed = false;  // held by name (on-screen button, test, bot)
    };
    struct Axis {
        float value = 0.f, pending = 0.f;
    };
    struct Feed {
        bool isKey;
        Key key;
        std::string button;
        bool press;
    };
    struct KeyButton {
        Key key;
        std::string button;
    };
    struct KeyAxis {
        Key key;
        std::string axis;
        float value;
    };
    struct RunningScript {
        InputScript script;
        double startedAt;
        std::size_t next = 0;              // first step not yet started
        std::vector<std::size_t> holding;  // started steps that repeat every frame
    };

    Button& button(std::string_view name);
    Axis& axis(std::string_view name);
    void applyFeeds();
    void runScript();

    World& m_world;
    std::map<std::string, Button, std::less<>> m_buttons;
    std::map<std::string, Axis, std::less<>> m_axes;
    std::array<Switch, kKeyCount> m_keys{};
    std::array<bool, kKeyCount> m_keyRaw{};
    std::vector<Feed> m_feeds;
    std::vector<KeyButton> m_keyButtons;
    std::vector<KeyAxis> m_keyAxes;
    float m_lookScale = 0.1f;
    std::optional<RunningScript> m_script;
    int m_scriptGeneration = 0;  // bumped by play and stopScript, also from inside a step
};

inline Input& input() {
    return World::current().system<Input>();
}

}  // namespace lw
