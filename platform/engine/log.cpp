#include "platform/engine/log.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <vector>

namespace lw::log {
namespace {

// Any thread may log (the analytics worker, scene loaders) while the main thread changes the
// level, the file or the sinks.
struct State {
    // Recursive: a sink may log too.
    std::recursive_mutex mutex;
    std::atomic<Level> level{Level::Info};
    bool toStderr = true;
    std::ofstream file;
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

void setFile(const std::filesystem::path& file) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.file.close();
    if (!file.empty()) s.file.open(file, std::ios::app);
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
    if (s.file.is_open()) {
        s.file << '[' << name(l) << "] " << line << '\n';
        s.file.flush();
    }
    if (s.sinks.empty()) return;
    // A sink may add or remove sinks; those changes apply from the next line.
    std::vector<Sink> sinks;
    sinks.reserve(s.sinks.size());
    for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    for (auto& sink : sinks) sink(l, line);
}

}  // namespace lw::log
