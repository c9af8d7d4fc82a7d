#include "platform/window/leak_check.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

// Allocations the system libraries keep until exit on purpose: the session-bus connection SDL
// opens, and the GL driver's one-time state.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libGLX_mesa.so\n"
           "leak:libglapi.so\n"
           "leak:libX11.so\n";
}

// The table of used suppressions would add lines to programs whose errors must stay one line.
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif

namespace lw {

void checkLeaksWhileDriverLoaded() {
#if defined(__SANITIZE_ADDRESS__)
    // An explicit check runs even when leak detection was switched off, so honour the switch here.
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS"}) {
        const char* options = std::getenv(name);
        if (options && std::strstr(options, "detect_leaks=0")) return;
    }
    __lsan_do_leak_check();
#endif
}

}  // namespace lw
