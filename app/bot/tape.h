#pragma once
// A recorded run: everything a headless run depends on (seed, frame time, the play selection or
// the campaign, the clock it started at, the saved state it started from) and the touches of
// every frame, then what the run ended in (frames run, the result line, the analytics events,
// the saved state), so that a replay can check itself against it.
//
// The file is text, one item per line:
//
//   longwatch-tape 1
//   seed 1
//   frame-time 0.016666668
//   run mission 0 3 2            (mode, level, weapon; or "run campaign")
//   clock 638000000000000000     (ticks of the device clock at the start)
//   saved-start int "coins" 250  (one line per key; float and string values too)
//   touch 57 tap "Fire"          (the frame it takes effect in, then the touch)
//   touch 58 look 1.25 -0.5
//   touch 90 screen-tap 640 144
//   touch 91 screen-drag 1200 300 1200 420 4
//   frames 1800
//   result "result: won ..."
//   event "CarrierModeStartLevelNo3"
//   saved-end int "uLevels0" 4
//   end
//
// Numbers are written in their shortest exact form, so a replay feeds the very same values.
// Strings are quoted, with \\, \" and \xHH for control bytes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/bot/finger.h"
#include "platform/engine/result.h"
#include "platform/storage/pref_file.h"

namespace lw::bot {

struct RunSelection {
    bool campaign = false;
    int mode = 0;
    int level = 0;
    int weapon = 0;
    bool operator==(const RunSelection&) const = default;
};

struct Tape {
    std::uint64_t seed = 1;
    float frameTime = 1.f / 60.f;
    RunSelection selection;
    std::int64_t clockTicks = 0;
    std::vector<PrefRow> savedAtStart;
    std::vector<Touch> touches;  // in frame order
    // How the run ended.
    std::uint64_t frames = 0;
    std::string result;
    std::vector<std::string> events;
    std::vector<PrefRow> savedAtEnd;
};

std::string writeTape(const Tape& tape);
// `label` names the source in errors ("run.tape: line 7: ...").
Result<Tape> parseTape(std::string_view text, const std::string& label);

Result<void> saveTape(const std::filesystem::path& file, const Tape& tape);
Result<Tape> loadTape(const std::filesystem::path& file);

// One line per key whose value differs between two saved states (or is in one only), in key
// order; empty when they are the same.
std::vector<std::string> savedDifferences(const std::vector<PrefRow>& expected,
                                          const std::vector<PrefRow>& actual);

// Plays a tape's touches back before the frames they were recorded for.
class TapePlayer {
  public:
    explicit TapePlayer(const std::vector<Touch>& touches) : m_touches(touches) {}
    // Feeds the touches of the frame about to run.
    void beforeFrame(World& world);
    bool done() const { return m_next >= m_touches.size(); }

  private:
    const std::vector<Touch>& m_touches;
    std::size_t m_next = 0;
};

}  // namespace lw::bot
