#include "platform/engine/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace lw::log {
namespace {

// Each line goes out in one write(2) on a descriptor opened for appending: a process killed at
// any moment leaves whole lines, and a write that failed (a full disk) leaves nothing behind that
// would stop the lines after it, as a stream's failed state would.
struct LogFile {
    std::filesystem::path path;
    std::uintmax_t maxBytes = kDefaultMaxFileBytes;
    std::uintmax_t size = 0;
    int fd = -1;

    void close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    void open(int extraFlags) {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | extraFlags, 0644);
        struct stat st {};
        size = fd >= 0 && ::fstat(fd, &st) == 0 ? static_cast<std::uintmax_t>(st.st_size) : 0;
    }
    // The older half of the log moves aside; a rename needs no space on the disk.
    void rotate() {
        close();
        std::filesystem::path older = path;
        older += ".1";
        std::rename(path.c_str(), older.c_str());
        open(O_TRUNC);
    }
    void write(std::string_view line) {
        if (path.empty()) return;
        if (fd < 0) open(0);  // a file that could not be opened before may be by now
        if (fd < 0) return;
        if (size > 0 && size + line.size() > maxBytes) rotate();
        if (fd < 0) return;
        // A single line beyond the cap keeps its beginning.
        if (line.size() > maxBytes) line = line.substr(0, static_cast<std::size_t>(maxBytes));
        const ssize_t wrote = ::write(fd, line.data(), line.size());
        if (wrote > 0) size += static_cast<std::uintmax_t>(wrote);
    }
};

// Any thread may log (the analytics worker, scene loaders) while the main thread changes the
// level, the file or the sinks.
struct State {
    // Recursive: a sink may log too.
    std::recursive_mutex mutex;
    std::atomic<Level> level{Level::Info};
    bool toStderr = true;
    LogFile file;
    std::map<int, Sink> sinks;
    int nextSink = 1;
};

// Never destroyed: threads still running at exit may log.
State& state() {
    static State* s = new State;
    return *s;
}

const char* name(Level l) {
    switch (l) {
        case Level::Debug:
            return "debug";
        case Level::Info:
            return "info";
        case Level::Warn:
            return "warn";
        case Level::Error:
            return "error";
    }
    return "?";
}

}  // namespace

void setLevel(Level l) {
    state().level.store(l, std::memory_order_relaxed);
}

Level level() {
    return state().level.load(std::memory_order_relaxed);
}

void setFile(const std::filesystem::path& file, std::uintmax_t maxBytes) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.file.close();
    s.file.path = file;
    s.file.maxBytes = maxBytes > 0 ? maxBytes : 1;
    if (!file.empty()) s.file.open(0);
}

void setStderr(bool on) {
    std::lock_guard lock(state().mutex);
    state().toStderr = on;
}

int addSink(Sink sink) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    int id = s.nextSink++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void removeSink(int id) {
    std::lock_guard lock(state().mutex);
    state().sinks.erase(id);
}

void write(Level l, std::string_view line) {
    auto& s = state();
    if (l < level()) return;
    // Sinks run under the lock, so that once removeSink returns no thread is inside the removed
    // sink or about to enter it.
    std::lock_guard lock(s.mutex);
    if (s.toStderr) std::fprintf(stderr, "[%s] %.*s\n", name(l), int(line.size()), line.data());
    if (!s.file.path.empty()) {
        std::string text;
        text.reserve(line.size() + 10);
        text.append("[").append(name(l)).append("] ").append(line).append("\n");
        s.file.write(text);
    }
    if (s.sinks.empty()) return;
    // A sink may add or remove sinks; those changes apply from the next line.
    std::vector<Sink> sinks;
    sinks.reserve(s.sinks.size());
    for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    for (auto& sink : sinks) sink(l, line);
}

}  // namespace lw::log
