/*
 * Keeps the device state that game code queries and the host program sets. A changed value is
 * stored before its event fires, so handlers that ask the device see the new state. openUrl checks
 * an address, then either records the command line or also starts a process for it, whose id joins
 * m_children. Started processes are collected without blocking by frameBegin and the destructor,
 * or with blocking by waitForOpeners.
 */
#include "platform/device/device.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include "platform/device/address.h"
#include "platform/engine/log.h"

extern char** environ;

namespace lw {

Device::Device(World& world)
    : m_world(world), m_qualityNames{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"} {}

Device::~Device() {
    // One non-blocking pass: openers still running are left to finish on their own.
    reapOpeners();
}

void Device::frameBegin() {
    // An unset clock reads system time in now(), so only a set one needs stepping.
    if (m_clockSet && m_clockFollowsFrames) {
        m_clock += TimeSpan::fromSeconds(static_cast<double>(m_world.unscaledDeltaTime()));
    }
    if (!m_children.empty()) reapOpeners();
}

// ---- network ----

void Device::setInternetReachability(NetworkReachability reachability) {
    if (reachability == m_reachability) return;
    m_reachability = reachability;
    reachabilityChanged.invoke(reachability);
}

// ---- clock ----

DateTime Device::now() const {
    if (m_clockSet) return m_clock;
    using namespace std::chrono;
    const auto since = system_clock::now().time_since_epoch();
    const auto whole = duration_cast<seconds>(since);
    // The remainder is counted in ticks of 100 ns: 1.25 s after the epoch gives whole = 1 and
    // fraction = 2,500,000.
    const auto fraction =
        duration_cast<duration<std::int64_t, std::ratio<1, 10'000'000>>>(since - whole);
    return DateTime::fromSystemTime(static_cast<std::time_t>(whole.count()), fraction.count());
}

void Device::setClock(DateTime time) {
    m_clockSet = true;
    m_clock = time;
}

void Device::advanceClock(TimeSpan span) {
    // Advancing the real clock first fixes it at the present moment; from then on it stops
    // following system time until useRealClock.
    if (!m_clockSet) setClock(now());
    m_clock += span;
}

// ---- quality ----

bool Device::setQualityNames(std::vector<std::string> names) {
    if (names.empty()) {
        log::warn("device: an empty list of quality levels was refused");
        return false;
    }
    m_qualityNames = std::move(names);
    const int last = static_cast<int>(m_qualityNames.size()) - 1;
    // With level 4 and three new names, last is 2, so the level drops to 2 and the event fires. A
    // level still in range fires nothing, even if its name changed.
    if (m_quality > last) {
        m_quality = last;
        qualityChanged.invoke(m_quality);
    }
    return true;
}

const std::string& Device::qualityName() const {
    // Needs no range check: the list is never empty, and both quality setters keep m_quality
    // inside it.
    return m_qualityNames[static_cast<std::size_t>(m_quality)];
}

bool Device::setQualityLevel(int level) {
    if (level < 0 || level >= static_cast<int>(m_qualityNames.size())) {
        log::warn("device: quality level ", level, " refused; levels are 0 to ",
                  m_qualityNames.size() - 1);
        return false;
    }
    if (level == m_quality) return true;
    m_quality = level;
    qualityChanged.invoke(level);
    return true;
}

// ---- screen ----

bool Device::setScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        log::warn("device: screen size ", width, " x ", height, " refused");
        return false;
    }
    if (width == m_width && height == m_height) return true;
    m_width = width;
    m_height = height;
    resolutionChanged.invoke(width, height);
    return true;
}

// ---- vibration ----

void Device::vibrate() {
    ++m_vibrations;
    vibrated.invoke();
}

// ---- addresses ----

bool Device::useSystemOpener(std::vector<std::string> command) {
    if (command.empty() || command.front().empty()) {
        log::warn("device: an empty opener command was refused");
        return false;
    }
    m_opener = std::move(command);
    m_spawn = true;
    return true;
}

std::vector<std::string> Device::openedAddresses() const {
    std::vector<std::string> out;
    out.reserve(m_commands.size());
    // openUrl appends the address last, after any opener arguments, so back() is the address.
    for (const auto& argv : m_commands) out.push_back(argv.back());
    return out;
}

bool Device::openUrl(std::string_view address) {
    if (std::optional<std::string> problem = addressProblem(address)) {
        log::warn("device: refused to open \"", printableForLog(address), "\": ", *problem);
        return false;
    }
    std::vector<std::string> argv = m_opener;
    argv.emplace_back(address);
    if (!m_spawn) {
        log::info("device: recorded address ", address);
        m_commands.push_back(std::move(argv));
        return true;
    }

    std::vector<char*> args;
    // args points into the strings of argv, so argv must not be moved or changed until the spawn
    // call returns. The extra slot holds the null pointer that ends the list.
    args.reserve(argv.size() + 1);
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);

    // The opener gets no input and none of the game's open files.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Descriptors from 3 up are closed in the child only; standard output and error stay shared
    // with the game.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error code instead of setting errno, so rc is what strerror needs.
    if (rc != 0) {
        log::warn("device: cannot start the opener \"", argv.front(), "\": ", std::strerror(rc));
        return false;
    }
    log::info("device: opening ", address, " with ", argv.front(), " (process ", pid, ")");
    m_children.push_back(pid);
    m_commands.push_back(std::move(argv));
    return true;
}

// Counts only processes still listed in m_children; those that reapOpeners has already collected
// are not included.
int Device::waitForOpeners() {
    int ok = 0;
    for (pid_t pid : m_children) {
        int status = 0;
        pid_t r;
        // A signal can interrupt the blocking wait before the child exits, so EINTR means wait
        // again.
        do {
            r = waitpid(pid, &status, 0);
        } while (r < 0 && errno == EINTR);
        if (r == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            ++ok;
        } else if (r == pid) {
            log::warn("device: opener process ", pid, " failed (status ", status, ")");
        }
    }
    m_children.clear();
    return ok;
}

void Device::reapOpeners() {
    std::vector<pid_t> running;
    for (pid_t pid : m_children) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        // With WNOHANG, 0 means the child is still running. Only those ids are kept; exited
        // children and ids for which waitpid fails leave the list.
        if (r == 0) {
            running.push_back(pid);
        } else if (r == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            log::warn("device: opener process ", pid, " failed (status ", status, ")");
        }
    }
    m_children = std::move(running);
}

}  // namespace lw
