#pragma once
// Diagnostic log: development lines on stderr and, once a data directory is known, in a file there.
// Usage: lw::log::warn("store: cannot open ", path, ": ", reason);

#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace lw::log {

enum class Level { Debug = 0, Info = 1, Warn = 2, Error = 3 };

// Lines below this level are dropped. Default: Info.
void setLevel(Level level);
Level level();

// The most a log file holds before it is rotated: the file becomes `<file>.1` (replacing the one
// rotated before) and a new one is started, so the log never takes more than twice this.
inline constexpr std::uintmax_t kDefaultMaxFileBytes = std::uintmax_t{1} << 20;

// Also append every line to `file` (created if missing), rotated at `maxBytes`. An empty path
// closes the file. A line that cannot be written (a full disk) is dropped; the next line tries
// again.
void setFile(const std::filesystem::path& file, std::uintmax_t maxBytes = kDefaultMaxFileBytes);
// Stops writing to stderr (the file and the sinks still get every line). Tests use it to keep
// output quiet.
void setStderr(bool on);

// A sink sees every line that passes the level, for tests that assert a diagnostic was written.
// Sinks are called one line at a time, from whichever thread logs; once removeSink returns, the
// sink is never called again. A sink must not wait for another thread that may be logging.
// Every call here is safe from any thread.
using Sink = std::function<void(Level, std::string_view)>;
int addSink(Sink sink);
void removeSink(int id);

void write(Level level, std::string_view line);

template <class... Args>
std::string concat(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    return out.str();
}

template <class... Args>
void debug(const Args&... args) {
    if (level() <= Level::Debug) write(Level::Debug, concat(args...));
}
template <class... Args>
void info(const Args&... args) {
    if (level() <= Level::Info) write(Level::Info, concat(args...));
}
template <class... Args>
void warn(const Args&... args) {
    if (level() <= Level::Warn) write(Level::Warn, concat(args...));
}
template <class... Args>
void error(const Args&... args) {
    write(Level::Error, concat(args...));
}

}  // namespace lw::log
