#include "app/common/stop_signals.h"

#include <csignal>
#include <cstdio>
#include <initializer_list>

namespace lw::app {
namespace {

volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void noteStopSignal(int signal) {
    g_stopSignal = signal;
}

}  // namespace

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = noteStopSignal;
    sigemptyset(&action.sa_mask);
    // Restarted calls: SQLite's writes and syncs must not fail half-way because of the signal.
    // Reset after the first: a second one gets the default action and ends a stuck program.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

int stopSignal() {
    return g_stopSignal;
}

const char* signalName(int signal) {
    switch (signal) {
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
        case SIGHUP:
            return "SIGHUP";
        default:
            break;
    }
    static char other[32];
    std::snprintf(other, sizeof other, "signal %d", signal);
    return other;
}

int stopExitCode(int signal) {
    return 128 + signal;
}

}  // namespace lw::app
