/*
 * Claims a test folder by creating it under a random name and deletes it on destruction; the
 * source folder is looked up separately.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <random>
#include <system_error>

namespace lw::test {

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("longwatch-test-" + std::to_string(rd()));
        std::error_code ec;
        // Yields false without an error when the name exists, so a folder is never shared; another
        // number is tried, up to 100 times.
        if (std::filesystem::create_directory(candidate, ec)) {
            m_path = candidate;
            return;
        }
    }
    std::abort();
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ec);
}

std::filesystem::path sourceDir() {
    // A set variable wins over the compiled-in default.
    if (const char* dir = std::getenv("LW_SOURCE_DIR")) return dir;
    return LW_DEFAULT_SOURCE_DIR;
}

}  // namespace lw::test
