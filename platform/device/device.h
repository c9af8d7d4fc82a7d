#pragma once
// The device services the game asks about: network reachability, the local clock, graphics quality
// levels, screen size, vibration and opening an address in the system browser or store app.
// One engine-wide system; `lw::device()` reaches it from game code.
//
// Headless by default: the clock is real, the network reachable, the screen 1280 x 720, and
// opened addresses are only recorded. The desktop program switches on the system opener.

#include <sys/types.h>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/date_time.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/world.h"

namespace lw {

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork,
};

class Device : public System {
  public:
    static constexpr SystemPhase kPhase = SystemPhase::Input;
    explicit Device(World& world);
    ~Device() override;

    void frameBegin() override;

    // ---- network ----
    NetworkReachability internetReachability() const { return m_reachability; }
    bool isReachable() const { return m_reachability != NetworkReachability::NotReachable; }
    void setInternetReachability(NetworkReachability reachability);
    Event<NetworkReachability> reachabilityChanged;

    // ---- local clock ----
    // Local wall-clock time: the system clock unless a test or the simulator has set it.
    DateTime now() const;
    // Fixes the clock at `time`; it then moves only by advanceClock and, when asked, with frames.
    void setClock(DateTime time);
    void advanceClock(TimeSpan span);
    // A set clock also advances by each frame's real (unscaled) duration, so that waits in a
    // headless run see the clock move.
    void setClockFollowsFrames(bool follow) { m_clockFollowsFrames = follow; }
    void useRealClock() { m_clockSet = false; }
    bool clockIsReal() const { return !m_clockSet; }

    // ---- graphics quality ----
    const std::vector<std::string>& qualityNames() const { return m_qualityNames; }
    // Replaces the list (project data); the current level is kept when still in range, else the
    // highest. An empty list is refused.
    bool setQualityNames(std::vector<std::string> names);
    int qualityLevel() const { return m_quality; }
    const std::string& qualityName() const;
    // A level outside the list is refused with a log line and the current level stays.
    bool setQualityLevel(int level);
    Event<int> qualityChanged;

    // ---- screen ----
    int screenWidth() const { return m_width; }
    int screenHeight() const { return m_height; }
    Vec2 screenSize() const { return {static_cast<float>(m_width), static_cast<float>(m_height)}; }
    // The window reports its size here; zero or negative sizes are refused.
    bool setScreenSize(int width, int height);
    Event<int, int> resolutionChanged;

    // ---- vibration ----
    void vibrate();
    int vibrationCount() const { return m_vibrations; }
    Event<> vibrated;

    // ---- opening an address ----
    // Opens an http or https address with the system opener; anything else is refused with a log
    // line. Returns whether the address was handed over (or recorded).
    bool openUrl(std::string_view address);
    // Starts `command` followed by the address as one more argument (no shell) for every accepted
    // address. `command` is a program found on PATH or a path, with optional leading arguments.
    bool useSystemOpener(std::vector<std::string> command = {"xdg-open"});
    // Records the command line instead of starting anything (the default).
    void recordOpenedAddresses() { m_spawn = false; }
    bool startsOpener() const { return m_spawn; }
    // Every command line that was started or, in recording mode, would have been.
    const std::vector<std::vector<std::string>>& openerCommands() const { return m_commands; }
    // The addresses accepted so far, in order.
    std::vector<std::string> openedAddresses() const;
    // Waits for every started opener to exit; returns how many did with status 0.
    int waitForOpeners();

  private:
    void reapOpeners();

    World& m_world;
    NetworkReachability m_reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    bool m_clockSet = false;
    bool m_clockFollowsFrames = false;
    DateTime m_clock;
    std::vector<std::string> m_qualityNames;
    int m_quality = 2;
    int m_width = 1280, m_height = 720;
    int m_vibrations = 0;
    bool m_spawn = false;
    std::vector<std::string> m_opener{"xdg-open"};
    std::vector<std::vector<std::string>> m_commands;
    std::vector<pid_t> m_children;
};

inline Device& device() {
    return World::current().system<Device>();
}

}  // namespace lw
