#pragma once
// The test player in the window: the simulator's bot, fed between two frames of the real-time
// loop, so that a mission or a campaign plays as a player would see it. With --mode/--level it
// plays that mission until its result panel is up; with --campaign the whole game from the
// splash, through the menus by taps. Every minute of wall time it prints the resident memory,
// and at the end the first, highest and last figures.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace lw {
class World;
}

namespace lw::bot {
class CampaignBot;
class Finger;
class MissionBot;
class MissionWatch;
}  // namespace lw::bot

namespace lw::app {

class WindowBot {
  public:
    WindowBot(World& world, bool campaign);
    ~WindowBot();
    WindowBot(const WindowBot&) = delete;
    WindowBot& operator=(const WindowBot&) = delete;

    // Feeds the touches of the next frame.
    void beforeFrame();
    // After a frame: true once the run is over (the mission's result panel is up, or the
    // campaign has nothing more to play).
    bool afterFrame();
    // Prints the mission's result line or the campaign's table, and the memory figures; the exit
    // code: 0 when the mission, or every level of the campaign, was won, 1 otherwise. `stopped`:
    // a stop signal ended the run before that.
    int finish(bool stopped);

  private:
    void sampleMemory(bool force);

    using Clock = std::chrono::steady_clock;
    World& m_world;
    std::unique_ptr<bot::Finger> m_finger;
    std::unique_ptr<bot::MissionBot> m_mission;
    std::unique_ptr<bot::CampaignBot> m_campaign;
    std::unique_ptr<bot::MissionWatch> m_watch;
    Clock::time_point m_started = Clock::now();
    std::optional<Clock::time_point> m_nextSample;
    double m_firstMb = 0.0, m_peakMb = 0.0, m_lastMb = 0.0;
    int m_samples = 0;
    std::size_t m_missionsPrinted = 0;
};

}  // namespace lw::app
