#pragma once
// The bot's runs of the simulator: --bot plays the mission of --mode/--level, --campaign --bot
// the whole game from the splash; --record FILE keeps the run on a tape, --replay FILE plays a
// tape back and checks that it ends the same way (result, events, saved state).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/bot/campaign_bot.h"
#include "app/bot/finger.h"
#include "app/bot/mission_bot.h"
#include "app/bot/tape.h"
#include "app/longwatch-sim/sim_options.h"
#include "platform/engine/result.h"

namespace lw {
class Session;
class World;
}  // namespace lw

namespace lw::sim {

// The options a tape fixes (seed, frame time, the selection, the frames to run), read from the
// --replay file; nothing without --replay. An unreadable tape is one line (exit 2).
Result<std::optional<bot::Tape>> applyReplay(Options& options);

class BotRun {
  public:
    BotRun(World& world, Session& session, const Options& options, std::optional<bot::Tape> replay);
    ~BotRun();
    BotRun(const BotRun&) = delete;
    BotRun& operator=(const BotRun&) = delete;

    // Before the first scene loads: the clock and, for a replay, the saved state the recording
    // began with. An error is one line (exit 2).
    Result<void> prepare();
    // Feeds the touches of the next frame.
    void beforeFrame();
    // The campaign has nothing more to play.
    bool finished() const;
    // The campaign's result line.
    std::string campaignResult() const;
    // After the run: prints the events (and the campaign's table), writes or checks the tape, and
    // gives the exit code: 0 won, 1 lost or unfinished, 3 a replay that differs.
    int finish(const std::string& resultLine, std::uint64_t frames, double wallSeconds);

  private:
    World& m_world;
    Session& m_session;
    Options m_options;
    std::optional<bot::Tape> m_replay;
    bot::Tape m_tape;                  // what this run records
    std::uint64_t m_eventsBefore = 0;  // the analytics mark as the run began
    std::unique_ptr<bot::Finger> m_finger;
    std::unique_ptr<bot::MissionBot> m_missionBot;
    std::unique_ptr<bot::CampaignBot> m_campaign;
    std::unique_ptr<bot::TapePlayer> m_player;
};

}  // namespace lw::sim
