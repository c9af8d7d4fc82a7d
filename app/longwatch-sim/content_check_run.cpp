/*
 * Checks a content folder, prints each problem found and turns the outcome into an exit code. The
 * folder is settled first, then checked under a timer that leaves out the printing.
 */
#include "app/longwatch-sim/content_check_run.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/common/session.h"
#include "platform/engine/printable.h"
#include "scenes/content_check/content_check.h"

namespace lw::sim {

int runContentCheck(const std::string& contentDir) {
    namespace fs = std::filesystem;
    ContentCheckOptions options;
    const char* env = std::getenv("LONGWATCH_CONTENT_DIR");
    // An empty environment variable counts as unset. Just the folder used when neither source
    // names one gets the short labels below, such as content/weapons.json; generic_string keeps
    // their slashes forward on every platform.
    const bool builtIn = contentDir.empty() && (env == nullptr || *env == '\0');
    options.dir = contentDir.empty() ? builtInContentDir() : fs::path(contentDir);
    if (builtIn) {
        options.label = [](std::string_view relative) {
            return (fs::path("content") / relative).generic_string();
        };
    }
    std::error_code ec;
    // The error_code overload returns false on a failed lookup instead of throwing, so a missing
    // path also ends in exit 2.
    if (!fs::is_directory(options.dir, ec)) {
        std::fprintf(stderr, "longwatch-sim: --content-dir: %s is not a folder\n",
                     printable(options.dir.string()).c_str());
        return 2;
    }

    const auto begin = std::chrono::steady_clock::now();
    ContentCheckReport report = checkContent(options);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    for (const ContentProblem& p : report.problems) std::printf("%s\n", p.line.c_str());
    std::printf("content: %zu files read, %zu problems, checked in %.0f ms\n",
                report.filesRead.size(), report.problems.size(), ms);
    return report.ok() ? 0 : 1;
}

}  // namespace lw::sim
