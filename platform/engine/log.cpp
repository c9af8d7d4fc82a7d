#include "platform/engine/log.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>

namespace lw::log {
namespace {

struct State {
    std::mutex mutex;  // the analytics worker and the loader thread may log too
    Level level = Level::Info;
    bool toStderr = true;
    std::ofstream file;
    std::map<int, Sink> sinks;
    int nextSink = 1;
};

State& state() {
    static State s;
    return s;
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
    std::lock_guard lock(state().mutex);
    state().level = l;
}

Level level() {
    return state().level;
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
    std::map<int, Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (l < s.level) return;
        if (s.toStderr) std::fprintf(stderr, "[%s] %.*s\n", name(l), int(line.size()), line.data());
        if (s.file.is_open()) {
            s.file << '[' << name(l) << "] " << line << '\n';
            s.file.flush();
        }
        sinks = s.sinks;
    }
    for (auto& [id, sink] : sinks) sink(l, line);
}

}  // namespace lw::log
