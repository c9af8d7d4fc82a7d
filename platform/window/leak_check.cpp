#include "platform/window/leak_check.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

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
