// The crash loop: plays the bot's campaign on one data folder and kills it with SIGKILL, again and
// again, at moments aimed at a flush of the saved file, at a scene load or anywhere in play; after
// every kill it checks the saved file the way the next start finds it:
// - it opens with no file set aside;
// - it holds exactly what the game had said it saved (every "prefs: saved" line, with the values
//   its "prefs: saving" line named: the game is started with LONGWATCH_LOG_SAVES=1), or that plus
//   the values of the one flush the kill cut short: nothing lost, nothing older, nothing
//   half-written;
// - the coin and gem balances are not negative, and no mode's unlocked levels went back.
// Everything happens on the one folder. A campaign that ends by itself with everything won, or
// twice in a row short of that, is over; the loop then plays on with the replay of levels (the
// simulator's --soak: the modes in turn, each mode's levels in order, the rifles in turn, from a
// mission of that order picked at random for each start) on the finished save.
//
//   lw_crash_loop --sim PATH [--kills N] [--seed S] [--data-dir DIR] [--keep] [--replay-levels]
//
// --replay-levels starts with the replay instead of the campaign. The figures so far are printed
// every 50 kills, so that a loop stopped early still says what it reached.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/app_controller.h"
#include "core/pref_keys.h"
#include "platform/engine/log.h"
#include "platform/storage/pref_file.h"
#include "platform/storage/pref_save_line.h"
#include "platform/storage/pref_store.h"

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using State = std::map<std::string, lw::PrefValue>;

namespace {

struct Options {
    std::string sim;
    int kills = 50;
    std::uint64_t seed = 1;
    fs::path dataDir;  // empty: a new folder under the temporary directory
    bool keep = false;
    bool replayFirst = false;
};

enum class Aim { Flush, Load, Play };
enum class Moment { Flush, Load, Play };
// What the game plays on the folder: the campaign, or once that is over the replay of levels.
enum class Phase { Campaign, Replay };

std::string describe(const lw::PrefValue& v) {
    if (const auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
    if (const auto* f = std::get_if<float>(&v)) return std::to_string(*f) + "f";
    return "\"" + std::get<std::string>(v) + "\"";
}

// Every key whose value differs, as "key: expected X, found Y".
std::vector<std::string> differences(const State& expected, const State& found) {
    std::vector<std::string> out;
    for (const auto& [key, value] : expected) {
        auto it = found.find(key);
        if (it == found.end()) {
            out.push_back(key + ": " + describe(value) + " saved, missing");
        } else if (!(it->second == value)) {
            out.push_back(key + ": " + describe(value) + " saved, " + describe(it->second) +
                          " found");
        }
    }
    for (const auto& [key, value] : found) {
        if (!expected.contains(key))
            out.push_back(key + ": never saved, " + describe(value) + " found");
    }
    return out;
}

// The running game with its output and error output on one pipe, read line by line.
class Game {
  public:
    // `soakFrom`: where in its order the replay of levels begins.
    Game(const std::string& sim, Phase phase, const fs::path& dataDir, std::uint64_t seed,
         int soakFrom) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        std::vector<std::string> args = {sim, "--data-dir", dataDir.string(), "--seed",
                                         std::to_string(seed)};
        if (phase == Phase::Campaign) {
            args.insert(args.end(), {"--campaign", "--bot", "--frames", "2000000000"});
        } else {
            args.insert(args.end(), {"--soak", "1000000", "--soak-from", std::to_string(soakFrom)});
        }
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // The game names every value it saves only when asked to.
        std::string listing = "LONGWATCH_LOG_SAVES=1";
        std::vector<char*> env;
        for (char** e = environ; *e != nullptr; ++e)
            if (!std::string_view(*e).starts_with("LONGWATCH_LOG_SAVES=")) env.push_back(*e);
        env.push_back(listing.data());
        env.push_back(nullptr);
        if (posix_spawn(&m_pid, sim.c_str(), &actions, nullptr, argv.data(), env.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        m_fd = fds[0];
    }
    ~Game() {
        if (m_pid > 0 && !m_reaped) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_fd >= 0) close(m_fd);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    bool started() const { return m_pid > 0; }

    // The next whole line, waiting until `until`; nothing when the time is up or the pipe is
    // closed (then closed() says so).
    std::optional<std::string> line(Clock::time_point until) {
        for (;;) {
            if (const auto end = m_buffer.find('\n'); end != std::string::npos) {
                std::string l = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return l;
            }
            if (m_closed) return std::nullopt;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() < 0) return std::nullopt;
            pollfd p{m_fd, POLLIN, 0};
            const int ready =
                poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
            if (ready < 0 && errno != EINTR) m_closed = true;
            if (ready <= 0) continue;
            char chunk[65536];
            const ssize_t got = read(m_fd, chunk, sizeof chunk);
            if (got <= 0) {
                if (got < 0 && errno == EINTR) continue;
                m_closed = true;
                if (!m_buffer.empty() && m_buffer.back() != '\n') m_buffer += '\n';
                continue;
            }
            m_buffer.append(chunk, static_cast<std::size_t>(got));
        }
    }
    bool closed() const { return m_closed && m_buffer.find('\n') == std::string::npos; }

    void killNow() {
        if (m_pid > 0) kill(m_pid, SIGKILL);
    }
    // The wait status once it is gone.
    int reap() {
        int status = 0;
        if (m_pid > 0 && !m_reaped) {
            while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
            }
            m_reaped = true;
        }
        return status;
    }

  private:
    pid_t m_pid = -1;
    int m_fd = -1;
    bool m_closed = false;
    bool m_reaped = false;
    std::string m_buffer;
};

// What the lines of one run said, as they came.
struct RunWatch {
    State saved;                                       // what the game said the file holds
    std::optional<std::vector<lw::PrefRow>> inFlight;  // a saving line not followed by its saved
    bool loading = false;                              // a load asked for and not finished
    int savingLines = 0;
    int loadLines = 0;
    Clock::time_point loadStarted;
    std::vector<double> loadSeconds;
    std::string lastLines;  // the tail of the output, for a failure report
    bool malformed = false;

    void take(const std::string& line) {
        lastLines += line + "\n";
        if (lastLines.size() > 4000) lastLines.erase(0, lastLines.size() - 4000);
        const std::string_view text = afterLevel(line);
        if (text.starts_with(lw::kSavingPrefix)) {
            ++savingLines;
            inFlight = lw::parseSavingLine(text);
            if (!inFlight) malformed = true;
        } else if (text.starts_with(lw::kSavedPrefix)) {
            const std::optional<std::size_t> count = lw::parseSavedLine(text);
            if (count && inFlight && inFlight->size() == *count) {
                for (lw::PrefRow& row : *inFlight) saved[row.key] = std::move(row.value);
                inFlight.reset();
            } else if (count) {
                malformed = true;  // a saved line with no saving line before it
            }
        } else if (text.starts_with("loading scene ") &&
                   text.find("cancelled") == std::string_view::npos) {
            ++loadLines;
            loading = true;
            loadStarted = Clock::now();
        } else if (line.starts_with("scene ") && line.find(" loaded: ") != std::string::npos) {
            if (loading)
                loadSeconds.push_back(
                    std::chrono::duration<double>(Clock::now() - loadStarted).count());
            loading = false;
        }
    }

    static std::string_view afterLevel(std::string_view line) {
        if (line.starts_with("[")) {
            const auto close = line.find("] ");
            if (close != std::string_view::npos) return line.substr(close + 2);
        }
        return line;
    }
};

struct Figures {
    int kills = 0;
    std::array<int, 3> byAim{};
    std::array<int, 3> byMoment{};
    int flushKillsWithNewState = 0;  // killed inside a commit that then stood
    std::array<int, 2> byPhase{};    // kills in the campaign, in the replay of levels
    int runsEndedByThemselves = 0;
    int campaignEndedAtKill = -1;  // the kills before the campaign was over; -1 while it is not
    bool campaignAllWon = false;
    bool campaignPlayed = true;
    int flushesSeen = 0;
    int loadsSeen = 0;
    long valuesChecked = 0;
};

// The saved file as the next start finds it, read from a copy so that the folder stays as the
// kill left it for the game's own next start.
struct Reopened {
    bool ok = false;
    std::string problem;
    State state;
};

Reopened reopen(const fs::path& dataDir, const fs::path& scratch) {
    Reopened r;
    std::error_code ec;
    fs::remove_all(scratch, ec);
    fs::create_directories(scratch, ec);
    const std::string base = lw::PrefFile::kFileName;
    for (const auto& entry : fs::directory_iterator(dataDir, ec)) {
        const std::string file = entry.path().filename().string();
        if (!file.starts_with(base)) continue;
        const std::string suffix = file.substr(base.size());
        if (suffix != "" && suffix != "-wal" && suffix != "-shm" && suffix != "-journal") {
            r.problem = "a file was set aside: " + file;
            return r;
        }
        fs::copy_file(entry.path(), scratch / file, ec);
        if (ec) {
            r.problem = "cannot copy " + file + ": " + ec.message();
            return r;
        }
    }
    auto opened = lw::PrefStore::open(scratch);
    if (!opened) {
        r.problem = "the store does not open: " + opened.error();
        return r;
    }
    if (opened->report.problemFound() || !opened->report.keptAs.empty()) {
        r.problem = "the store was not usable: " + opened->report.message();
        return r;
    }
    for (lw::PrefRow& row : opened->store->entries()) r.state[row.key] = std::move(row.value);
    r.ok = true;
    return r;
}

// The rules every saved state keeps, against the one before it.
std::vector<std::string> ruleBreaks(const State& now, const State& before) {
    std::vector<std::string> out;
    for (const std::string& key : {std::string(lw::pref::kCoins), std::string(lw::pref::kCrystals),
                                   lw::pref::coins().name}) {
        auto it = now.find(key);
        if (it == now.end()) continue;
        const auto* v = std::get_if<std::int32_t>(&it->second);
        if (v && *v < 0) out.push_back(key + " is negative: " + std::to_string(*v));
    }
    for (int m = 0; m < lw::kModeCount; ++m) {
        const std::string key = lw::pref::uLevels(m).name;
        auto read = [&](const State& s) {
            auto it = s.find(key);
            const auto* v = it != s.end() ? std::get_if<std::int32_t>(&it->second) : nullptr;
            return v ? *v : 0;
        };
        if (read(now) < read(before))
            out.push_back(key + " went back from " + std::to_string(read(before)) + " to " +
                          std::to_string(read(now)));
    }
    return out;
}

std::optional<Options> parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        std::optional<std::string> v;
        if (a == "--keep") {
            o.keep = true;
            continue;
        }
        if (a == "--replay-levels") {
            o.replayFirst = true;
            continue;
        }
        if (!(v = value())) {
            std::fprintf(stderr, "lw_crash_loop: %s needs a value\n", a.c_str());
            return std::nullopt;
        }
        try {
            if (a == "--sim")
                o.sim = *v;
            else if (a == "--kills")
                o.kills = std::stoi(*v);
            else if (a == "--seed")
                o.seed = std::stoull(*v);
            else if (a == "--data-dir")
                o.dataDir = *v;
            else {
                std::fprintf(stderr, "lw_crash_loop: unknown option %s\n", a.c_str());
                return std::nullopt;
            }
        } catch (const std::exception&) {
            std::fprintf(stderr, "lw_crash_loop: %s: not a number: %s\n", a.c_str(), v->c_str());
            return std::nullopt;
        }
    }
    if (o.sim.empty() || o.kills < 1) {
        std::fprintf(stderr,
                     "usage: lw_crash_loop --sim PATH [--kills N] [--seed S] [--data-dir DIR] "
                     "[--keep] [--replay-levels]\n");
        return std::nullopt;
    }
    return o;
}

// The unlocked levels over the modes.
int unlockedLevels(const State& state) {
    int unlocked = 0;
    for (int m = 0; m < lw::kModeCount; ++m) {
        auto it = state.find(lw::pref::uLevels(m).name);
        if (it != state.end())
            if (const auto* v = std::get_if<std::int32_t>(&it->second)) unlocked += *v;
    }
    return unlocked;
}

// The figures so far; `heading` is the first line.
void printFigures(const std::string& heading, const Figures& fig, double seconds,
                  const State& last) {
    std::string campaign = fig.campaignPlayed ? "not over yet" : "not played (--replay-levels)";
    if (fig.campaignEndedAtKill >= 0) {
        campaign = std::string("over after ") + std::to_string(fig.campaignEndedAtKill) +
                   " kills (" + (fig.campaignAllWon ? "everything won" : "not everything won") +
                   "), then the replay of levels on the same folder";
    }
    std::printf(
        "%s\n"
        "  %d kills in %.0f s on 1 folder, nothing lost\n"
        "  aimed at: flush %d, load %d, play %d\n"
        "  landed during: a flush %d (the cut-short commit stood in %d, was undone in %d), a scene "
        "load %d, play %d\n"
        "  flushes seen %d, scene loads seen %d, values checked %ld\n"
        "  kills in the campaign %d, in the replay of levels %d; the campaign: %s\n"
        "  runs that ended by themselves %d; the folder now has %d levels unlocked over the "
        "modes\n",
        heading.c_str(), fig.kills, seconds, fig.byAim[0], fig.byAim[1], fig.byAim[2],
        fig.byMoment[0], fig.flushKillsWithNewState, fig.byMoment[0] - fig.flushKillsWithNewState,
        fig.byMoment[1], fig.byMoment[2], fig.flushesSeen, fig.loadsSeen, fig.valuesChecked,
        fig.byPhase[0], fig.byPhase[1], campaign.c_str(), fig.runsEndedByThemselves,
        unlockedLevels(last));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<Options> parsed = parse(argc, argv);
    if (!parsed) return 2;
    const Options& opt = *parsed;
    lw::log::setStderr(false);  // the checker's own store opening is not news
    std::signal(SIGPIPE, SIG_IGN);

    std::error_code ec;
    fs::path root = opt.dataDir;
    const bool ownRoot = root.empty();
    if (ownRoot) {
        std::string pattern = (fs::temp_directory_path() / "lw-crash-loop-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("lw_crash_loop: mkdtemp");
            return 2;
        }
        root = pattern;
    }
    const fs::path folder = root / "campaign";
    const fs::path scratch = root / "reopened";
    fs::create_directories(folder, ec);

    std::mt19937_64 random(opt.seed);
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random);
    };
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };

    Figures fig;
    Phase phase = opt.replayFirst ? Phase::Replay : Phase::Campaign;
    fig.campaignPlayed = phase == Phase::Campaign;
    State before;  // the saved state as the last kill left it
    if (Reopened found = reopen(folder, scratch); found.ok) {
        before = std::move(found.state);
    } else {
        std::fprintf(stderr, "lw_crash_loop: %s\n", found.problem.c_str());
        return 2;
    }
    double typicalLoad = 0.05;
    int endedInARow = 0;
    const auto began = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - began).count(); };
    auto fail = [&](const std::string& what, const RunWatch& watch) {
        std::printf("crash loop: FAILED after %d kills: %s\n", fig.kills, what.c_str());
        std::printf("--- the game's last lines ---\n%s---\nfolder kept: %s\n",
                    watch.lastLines.c_str(), folder.c_str());
        printFigures("crash loop: the figures up to the failure", fig, elapsed(), before);
        return 1;
    };

    while (fig.kills < opt.kills) {
        const Aim aim = static_cast<Aim>(pick(0, 2));
        // Which flush or load to hit, counted from this start; or when, in play.
        const int nth = aim == Aim::Flush ? pick(1, 4) : pick(1, 5);
        const double playAt = uniform(0.2, 6.0);
        const double loadDelay = uniform(0.0, typicalLoad);
        const double flushDelay = pick(0, 1) == 0 ? 0.0 : uniform(0.0, 0.003);

        RunWatch watch;
        watch.saved = before;
        const auto seed = static_cast<std::uint64_t>(pick(1, 1 << 30));
        Game game(opt.sim, phase, folder, seed, pick(1, 1000));
        if (!game.started()) {
            std::fprintf(stderr, "lw_crash_loop: cannot start %s\n", opt.sim.c_str());
            return 2;
        }
        const auto start = Clock::now();
        // A flush or load that does not come in time is given up for a kill in play.
        const auto latest =
            start + std::chrono::duration_cast<Clock::duration>(
                        std::chrono::duration<double>(aim == Aim::Play ? playAt : playAt + 20.0));
        std::optional<Clock::time_point> killAt;
        bool killed = false;
        while (!killed) {
            const auto until = killAt ? *killAt : latest;
            std::optional<std::string> l = game.line(until);
            if (l) {
                watch.take(*l);
                if (aim == Aim::Flush && watch.inFlight && watch.savingLines == nth) {
                    // The commit and its sync are under way: at once, or a moment into them.
                    const auto at = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                       std::chrono::duration<double>(flushDelay));
                    while (Clock::now() < at) {
                    }
                    game.killNow();
                    killed = true;
                } else if (aim == Aim::Load && !killAt && watch.loading && watch.loadLines == nth) {
                    killAt = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                std::chrono::duration<double>(loadDelay));
                }
                continue;
            }
            if (game.closed()) break;  // ended by itself
            game.killNow();
            killed = true;
        }
        // Whatever it wrote before it died is part of what it said.
        while (std::optional<std::string> l = game.line(Clock::now() + std::chrono::seconds(10)))
            watch.take(*l);
        const int status = game.reap();
        fig.flushesSeen += watch.savingLines;
        fig.loadsSeen += watch.loadLines;
        if (!watch.loadSeconds.empty()) {
            std::vector<double> s = watch.loadSeconds;
            std::sort(s.begin(), s.end());
            typicalLoad = std::clamp(s[s.size() / 2] * 1.5, 0.005, 2.0);
        }
        if (watch.malformed) return fail("a flush line could not be read", watch);

        int exitCode = -1;
        if (!killed || !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
            const bool exited = WIFEXITED(status);
            exitCode = exited ? WEXITSTATUS(status) : -1;
            if (!exited || (exitCode != 0 && exitCode != 1)) {
                return fail(exited ? "the game exited with " + std::to_string(exitCode)
                                   : "the game died of signal " +
                                         std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0),
                            watch);
            }
        }

        const Moment moment = !killed          ? Moment::Play
                              : watch.inFlight ? Moment::Flush
                              : watch.loading  ? Moment::Load
                                               : Moment::Play;
        Reopened found = reopen(folder, scratch);
        if (!found.ok) return fail(found.problem, watch);
        State withFlight = watch.saved;
        if (watch.inFlight)
            for (const lw::PrefRow& row : *watch.inFlight) withFlight[row.key] = row.value;
        const bool isSaved = found.state == watch.saved;
        const bool isInFlight = watch.inFlight && found.state == withFlight;
        if (!isSaved && !isInFlight) {
            std::string what = "the saved file is not what the game said it saved:";
            for (const std::string& d : differences(watch.saved, found.state)) what += "\n  " + d;
            if (watch.inFlight) {
                what += "\nnor that plus the flush under way:";
                for (const std::string& d : differences(withFlight, found.state))
                    what += "\n  " + d;
            }
            return fail(what, watch);
        }
        if (const auto broken = ruleBreaks(found.state, before); !broken.empty()) {
            std::string what = "the saved state breaks a rule:";
            for (const std::string& b : broken) what += "\n  " + b;
            return fail(what, watch);
        }
        fig.valuesChecked += static_cast<long>(found.state.size());
        before = std::move(found.state);

        if (!killed) {
            ++fig.runsEndedByThemselves;
            // The replay plays far more missions than a kill leaves it time for.
            if (phase == Phase::Replay)
                return fail("the replay of levels ended by itself before the kill", watch);
            // A campaign with everything won is over; one that stopped short is tried once more
            // (a mode given up after three losses is played again from where it stood).
            const bool allWon = exitCode == 0;
            if (allWon || ++endedInARow >= 2) {
                fig.campaignEndedAtKill = fig.kills;
                fig.campaignAllWon = allWon;
                phase = Phase::Replay;
                std::printf(
                    "the campaign is over after %d kills (%s); the replay of levels goes "
                    "on on the same folder\n",
                    fig.kills, allWon ? "everything won" : "not everything won");
                std::fflush(stdout);
            }
            continue;
        }
        endedInARow = 0;
        ++fig.kills;
        ++fig.byAim[static_cast<int>(aim)];
        ++fig.byMoment[static_cast<int>(moment)];
        ++fig.byPhase[static_cast<int>(phase)];
        if (moment == Moment::Flush && isInFlight && !isSaved) ++fig.flushKillsWithNewState;
        if (fig.kills % 50 == 0 && fig.kills < opt.kills)
            printFigures("crash loop: so far", fig, elapsed(), before);
    }

    printFigures("crash loop: done", fig, elapsed(), before);
    if (ownRoot && !opt.keep) fs::remove_all(root, ec);
    return 0;
}
