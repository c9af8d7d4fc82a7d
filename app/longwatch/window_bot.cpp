/*
 * Plays either one mission or the whole campaign by feeding a bot's touches between frames, and
 * reports the outcome and resident memory on stdout. Whether m_campaign is set decides the path in
 * the public calls; when it is null, the mission bot and its watch do the work. The loop calls
 * beforeFrame(), runs a frame, then calls afterFrame() until it returns true, and finish() closes
 * the run with the exit code.
 */
#include "app/longwatch/window_bot.h"

#include <algorithm>
#include <cstdio>

#include "app/bot/campaign_bot.h"
#include "app/bot/finger.h"
#include "app/bot/mission_bot.h"
#include "app/bot/mission_result.h"
#include "app/common/process_memory.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace lw::app {

namespace {
constexpr auto kSampleEvery = std::chrono::seconds(60);
}

WindowBot::WindowBot(World& world, bool campaign)
    : m_world(world), m_finger(std::make_unique<bot::Finger>(world)) {
    if (campaign) {
        m_campaign = std::make_unique<bot::CampaignBot>(world, *m_finger);
    } else {
        m_mission = std::make_unique<bot::MissionBot>(world, *m_finger);
        m_watch = std::make_unique<bot::MissionWatch>(world);
    }
}

// Defined here, where the bot types are complete, because the unique_ptr members need that to
// delete them.
WindowBot::~WindowBot() = default;

void WindowBot::beforeFrame() {
    if (m_campaign) {
        m_campaign->beforeFrame();
    } else {
        m_mission->beforeFrame();
    }
}

bool WindowBot::afterFrame() {
    sampleMemory(false);
    if (m_campaign) {
        // A row per mission as it is decided, for whoever watches the run.
        const auto& records = m_campaign->records();
        // m_missionsPrinted carries over between frames, so each record is printed once, even when
        // several arrive together.
        for (; m_missionsPrinted < records.size(); ++m_missionsPrinted) {
            const bot::LevelRecord& r = records[m_missionsPrinted];
            std::printf(
                "mission %zu: mode %d level %d rifle %d %s in %.1f s, %d shots; %.1f MB "
                "resident\n",
                m_missionsPrinted + 1, r.mode, r.level + 1, r.weapon, r.result.c_str(), r.seconds,
                r.shots, residentMegabytes());
            std::fflush(stdout);
        }
        return m_campaign->finished();
    }
    return m_watch->step();
}

void WindowBot::sampleMemory(bool force) {
    const Clock::time_point now = Clock::now();
    // The first call finds m_nextSample empty and samples at once. Later times count from the
    // sample taken: one at 75 s puts the next at 135 s.
    if (!force && m_nextSample && now < *m_nextSample) return;
    m_nextSample = now + kSampleEvery;
    m_lastMb = residentMegabytes();
    if (m_samples++ == 0) m_firstMb = m_lastMb;
    m_peakMb = std::max(m_peakMb, m_lastMb);
    const double seconds = std::chrono::duration<double>(now - m_started).count();
    std::printf("memory: %.0f s: %.1f MB resident\n", seconds, m_lastMb);
    std::fflush(stdout);
    log::info("memory: ", static_cast<int>(seconds), " s: ", m_lastMb, " MB resident");
}

int WindowBot::finish(bool stopped) {
    // Forced, so m_lastMb is the end figure and even a run without frames has one sample.
    sampleMemory(true);
    bool won = false;
    if (m_campaign) {
        std::printf("%s", m_campaign->table().c_str());
        if (!m_campaign->stopReason().empty())
            std::printf("campaign stopped: %s\n", m_campaign->stopReason().c_str());
        // Winning every mission so far is not enough: the campaign must also have finished.
        won = m_campaign->finished() && m_campaign->allWon();
        const auto& records = m_campaign->records();
        const auto wins = std::count_if(records.begin(), records.end(),
                                        [](const bot::LevelRecord& r) { return r.won; });
        std::printf("campaign: %zu missions played, %td won; %s\n", records.size(), wins,
                    stopped ? "stopped before the end"
                    : won   ? "every level won"
                            : "not every level won");
    } else {
        const std::string result =
            m_watch->played() && !stopped ? m_watch->resultLine() : "result: unfinished";
        std::printf("%s\n", result.c_str());
        // rfind from position 0 can match only at the start, so this is a prefix test.
        won = result.rfind("result: won", 0) == 0;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - m_started).count();
    std::printf(
        "memory: resident at the start %.1f MB, at most %.1f MB, at the end %.1f MB over %.0f s "
        "(%d samples)\n",
        m_firstMb, m_peakMb, m_lastMb, seconds, m_samples);
    std::fflush(stdout);
    return won ? 0 : 1;
}

}  // namespace lw::app
