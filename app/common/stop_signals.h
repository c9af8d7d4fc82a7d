#pragma once
// SIGTERM, SIGINT and SIGHUP end a run the way closing the window does: the main loop sees the
// signal, leaves its loop, and the saved state is flushed on the way out. The handler only notes
// which signal came (nothing else is safe inside it); a second signal of the same kind while the
// program is still closing ends it at once, for a program that hangs on its way out.

namespace lw::app {

// Installs the handlers; call first thing in main, before SDL installs its own (it leaves
// handlers that are already there alone).
void catchStopSignals();
// The signal that asked the program to stop, 0 while none has.
int stopSignal();
// "SIGTERM", "SIGINT", "SIGHUP", else "signal N".
const char* signalName(int signal);
// The exit code a program stopped by `signal` returns: 128 + the signal's number, as a shell
// reports a program the signal ended.
int stopExitCode(int signal);

}  // namespace lw::app
