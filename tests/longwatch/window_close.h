#pragma once
// Closing another program's window as a window manager does, for tests under an X server.

namespace lw::test {

// Sends WM_DELETE_WINDOW to the top-level window of process `pid`; false when no window of that
// process is there (yet) or no X server can be reached.
bool askWindowToClose(long pid);

}  // namespace lw::test
