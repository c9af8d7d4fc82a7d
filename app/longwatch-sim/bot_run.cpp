/*
 * Carries a simulator run played by a bot or from a tape, from its starting state to its exit
 * code. applyReplay first copies the tape's settings into the options; prepare then fixes the
 * clock and the saved state and creates either a tape player or a finger with one bot. beforeFrame
 * drives whichever exists, and finish compares the run with the replayed tape or saves a new one.
 * prepare must come before the first frame, because the starting state and the analytics mark that
 * finish relies on are taken there.
 */
#include "app/longwatch-sim/bot_run.h"

#include <algorithm>
#include <cstdio>

#include "app/common/session.h"
#include "core/app_controller.h"
#include "core/pref_keys.h"
#include "platform/device/device.h"
#include "platform/engine/printable.h"
#include "platform/engine/world.h"
#include "platform/sdk/analytics.h"
#include "platform/storage/pref_store.h"

namespace lw::sim {

namespace {

// The value holds one type at a time and get_if gives null for the others, so at most one setter
// runs and the row keeps its type.
void write(PrefStore& store, const PrefRow& row) {
    if (const auto* i = std::get_if<std::int32_t>(&row.value)) store.setInt(row.key, *i);
    if (const auto* f = std::get_if<float>(&row.value)) store.setFloat(row.key, *f);
    if (const auto* s = std::get_if<std::string>(&row.value)) store.setString(row.key, *s);
}

}  // namespace

// The tape wins over the command line: what is set here replaces values already parsed. It
// therefore has to run before the options are used to build the world.
Result<std::optional<bot::Tape>> applyReplay(Options& options) {
    if (options.replay.empty()) return std::optional<bot::Tape>{};
    Result<bot::Tape> tape = bot::loadTape(options.replay);
    if (!tape) return Failure{"--replay: " + tape.error()};
    options.seed = tape->seed;
    options.frameTime = tape->frameTime;
    options.frames = static_cast<int>(tape->frames);
    options.campaign = tape->selection.campaign;
    // A campaign tape leaves mode, level, weapon and scene as parsed; a mission tape sets all
    // four.
    if (!tape->selection.campaign) {
        options.mode = tape->selection.mode;
        options.level = tape->selection.level;
        options.weapon = tape->selection.weapon;
        options.scene = 4;
    }
    return std::optional<bot::Tape>(std::move(*tape));
}

// Options are copied, but the world and the session are held by reference and must outlive this
// object.
BotRun::BotRun(World& world, Session& session, const Options& options,
               std::optional<bot::Tape> replay)
    : m_world(world), m_session(session), m_options(options), m_replay(std::move(replay)) {}

BotRun::~BotRun() = default;

Result<void> BotRun::prepare() {
    Device& device = m_world.system<Device>();
    PrefStore& store = m_session.prefs();
    if (m_replay) {
        // The recording's start: the same saved state, on a store that holds nothing else.
        const std::vector<std::string> extra =
            bot::savedDifferences(m_replay->savedAtStart, store.entries());
        for (const std::string& line : extra) {
            // Matches the wording of savedDifferences, so the two must change together. Other
            // differences are let through, since the writes below put the tape's rows into the
            // store.
            if (line.find("not expected") != std::string::npos) {
                return Failure{"--replay: the saved state in " +
                               printable(m_session.dataDir().string()) +
                               " is not the one the recording began with (" + line +
                               "); replay into a new --data-dir"};
            }
        }
        for (const PrefRow& row : m_replay->savedAtStart) write(store, row);
        const std::optional<DateTime> clock = DateTime::fromTicks(m_replay->clockTicks);
        if (!clock) return Failure{"--replay: the tape's clock is out of range"};
        device.setClock(*clock);
        m_player = std::make_unique<bot::TapePlayer>(m_replay->touches);
    } else {
        // The run starts from the real clock and then follows its own frames.
        device.setClock(device.now());
        m_tape.seed = m_options.seed;
        m_tape.frameTime = m_options.frameTime;
        // A negative weapon becomes 0, the same fallback as in prepareMissionRun, so the tape
        // names the weapon that is played.
        m_tape.selection = {m_options.campaign, m_options.mode, m_options.level,
                            m_options.weapon < 0 ? 0 : m_options.weapon};
        m_tape.savedAtStart = store.entries();
        // The finger is given the address of m_tape.touches, so this object must stay where it is;
        // the deleted copy operations see to that. Without --record it gets null.
        m_finger = std::make_unique<bot::Finger>(
            m_world, m_options.record.empty() ? nullptr : &m_tape.touches);
        if (m_options.campaign) {
            m_campaign = std::make_unique<bot::CampaignBot>(m_world, *m_finger);
        } else {
            m_missionBot = std::make_unique<bot::MissionBot>(m_world, *m_finger);
        }
    }
    // Read after either branch has set the clock and before frames begin to move it, so the tape
    // holds the time at which the run starts.
    m_tape.clockTicks = device.now().ticks();
    device.setClockFollowsFrames(true);
    m_eventsBefore = analytics().recordedCount();
    return {};
}

void BotRun::beforeFrame() {
    if (m_player) {
        m_player->beforeFrame(m_world);
    } else if (m_campaign) {
        m_campaign->beforeFrame();
    } else if (m_missionBot) {
        m_missionBot->beforeFrame();
    }
}

// A replay creates no campaign bot, so this stays false for it and the frame count taken from the
// tape bounds the run.
bool BotRun::finished() const {
    return m_campaign && m_campaign->finished();
}

std::string BotRun::campaignResult() const {
    // From the saved progress alone, so that a replay of the campaign says the same.
    int won = 0, total = 0;
    for (int m = 0; m < kModeCount; ++m) {
        total += levelCountOfMode(m);
        // Clamped so that a stray saved value cannot distort the sum: in a mode of 10 levels, 12
        // counts as 10 and -1 as 0.
        won += std::min(std::max(pref::uLevels(m).get(), 0), levelCountOfMode(m));
    }
    return std::string("result: ") + (won == total ? "won" : "lost") + " campaign " +
           std::to_string(won) + " of " + std::to_string(total) + " levels";
}

// The console report comes first, so it is printed even if the tape then differs or cannot be
// written.
int BotRun::finish(const std::string& resultLine, std::uint64_t frames, double wallSeconds) {
    const std::vector<std::string> events = analytics().recordedNamesSince(m_eventsBefore);
    // The count is a running total, so the mark from prepare is subtracted. It can exceed the
    // number of names returned, and the output then says that just the newest are listed.
    const std::uint64_t sent = analytics().recordedCount() - m_eventsBefore;
    const std::vector<PrefRow> saved = m_session.prefs().entries();
    if (m_campaign) {
        std::printf("%s", m_campaign->table().c_str());
        std::printf("daily gifts %d, free spins %d, rifles bought %d\n", m_campaign->dailyClaims(),
                    m_campaign->freeSpins(), m_campaign->purchases());
        if (!m_campaign->stopReason().empty())
            std::printf("campaign stopped: %s\n", m_campaign->stopReason().c_str());
        // Game time runs slow in bullet time and stops in pauses; the game's clock does not.
        const double game = m_world.time();
        const double clock = m_world.realtimeSinceStartup();
        // Guards the division for a run with no measurable wall time.
        const auto perWall = [&](double t) { return wallSeconds > 0.0 ? t / wallSeconds : 0.0; };
        std::size_t won = 0;
        for (const bot::LevelRecord& r : m_campaign->records()) won += r.won ? 1 : 0;
        std::printf(
            "campaign: %zu missions played, %zu won; %.0f s of game time (%.0f s on the "
            "game's clock) in %.1f s of wall time: %.1f game seconds per wall second "
            "(%.1f by the clock)\n",
            m_campaign->records().size(), won, game, clock, wallSeconds, perWall(game),
            perWall(clock));
    }
    std::printf("%s\n", resultLine.c_str());
    if (sent > events.size()) {
        std::printf("events: %llu sent, the newest %zu listed\n",
                    static_cast<unsigned long long>(sent), events.size());
    } else {
        std::printf("events: %zu sent\n", events.size());
    }
    for (const std::string& e : events) std::printf("event: %s\n", e.c_str());
    // Searching from position 0 makes this a prefix test. An empty line, from a mission that did
    // not finish, counts as not won and leads to exit 1.
    const bool won = resultLine.rfind("result: won", 0) == 0;

    if (m_replay) {
        // Differences are collected before returning, so one replay shows them all. A faithful
        // replay of a lost run still returns 1, not 0.
        std::vector<std::string> differences;
        if (m_replay->frames != frames)
            differences.push_back("frames: " + std::to_string(m_replay->frames) + " recorded, " +
                                  std::to_string(frames));
        if (m_replay->result != resultLine)
            differences.push_back("result: \"" + m_replay->result + "\" recorded");
        if (m_replay->events != events) {
            differences.push_back("events: " + std::to_string(m_replay->events.size()) +
                                  " recorded, " + std::to_string(events.size()) +
                                  " sent, or in another order");
        }
        for (const std::string& d : bot::savedDifferences(m_replay->savedAtEnd, saved))
            differences.push_back("saved " + d);
        if (!differences.empty()) {
            std::printf("replay: differs from the recording\n");
            for (const std::string& d : differences) std::printf("  %s\n", printable(d).c_str());
            return 3;
        }
        std::printf("replay: the same result, events and saved state as the recording\n");
        return won ? 0 : 1;
    }
    if (!m_options.record.empty()) {
        m_tape.frames = frames;
        m_tape.result = resultLine;
        m_tape.events = events;
        m_tape.savedAtEnd = saved;
        // A tape that cannot be saved gives 2 even when the run was won.
        if (Result<void> written = bot::saveTape(m_options.record, m_tape); !written) {
            std::fprintf(stderr, "longwatch-sim: --record: %s\n", written.error().c_str());
            return 2;
        }
        std::printf("recorded %zu touches over %llu frames to %s\n", m_tape.touches.size(),
                    static_cast<unsigned long long>(frames), printable(m_options.record).c_str());
    }
    return won ? 0 : 1;
}

}  // namespace lw::sim
