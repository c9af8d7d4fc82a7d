#include "app/common/process_memory.h"

#include <charconv>
#include <fstream>
#include <string>

namespace lw::app {

double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) != 0) continue;
        const std::size_t digits = line.find_first_of("0123456789");
        if (digits == std::string::npos) return 0.0;
        long kilobytes = 0;
        const char* first = line.data() + digits;
        if (std::from_chars(first, line.data() + line.size(), kilobytes).ec != std::errc())
            return 0.0;
        return static_cast<double>(kilobytes) / 1024.0;
    }
    return 0.0;
}

}  // namespace lw::app
