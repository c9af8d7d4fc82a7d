// The saved file as found on disk, whatever it holds: the store must open (a file it cannot use
// is kept aside and a new one started), take a write, and open again with that write in it.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/storage/pref_file.h"
#include "platform/storage/pref_store.h"

using namespace lw;
namespace fs = std::filesystem;

namespace {

// A folder of this process's own, on a memory-backed file system when there is one.
const fs::path& folder() {
    static const fs::path dir = [] {
        const fs::path base =
            fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path d = base / ("longwatch-fuzz-saved-file-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

void clear(const fs::path& dir) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(folder(), ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& dir = folder();
    clear(dir);
    {
        std::ofstream out(dir / PrefFile::kFileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    PrefOpenOptions options;
    options.now = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
    {
        auto opened = PrefStore::open(dir, options);
        fuzz::require(opened.ok(), "a saved file that stops the game",
                      opened ? "" : opened.error());
        const PrefOpenReport& report = opened->report;
        if (report.problemFound()) {
            fuzz::require(report.fresh && !report.keptAs.empty() && fs::exists(report.keptAs),
                          "an unusable file not kept aside", report.message());
        }
        PrefStore& store = *opened->store;
        (void)store.getInt("Coins");
        (void)store.getString("lastRewardTime");
        store.setInt("fuzz.written", 42);
        fuzz::require(store.flush(), "a store that cannot be written after opening");
    }
    auto again = PrefStore::open(dir, options);
    fuzz::require(again.ok() && !again->report.problemFound(), "a store unusable after one run",
                  again ? again->report.message() : again.error());
    fuzz::require(again->store->getInt("fuzz.written") == 42, "a flushed value lost");
    return 0;
}
