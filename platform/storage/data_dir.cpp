#include "platform/storage/data_dir.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace lw {
namespace fs = std::filesystem;

namespace {

DataDirResult failure(std::string message) {
    return {{}, std::move(message)};
}

bool usableBase(const char* value) {
    return value != nullptr && value[0] == '/';
}

}  // namespace

DataDirResult chooseDataDir(const std::optional<fs::path>& override, const char* xdgDataHome,
                            const char* home) {
    if (override) {
        if (override->empty())
            return failure("the data directory given on the command line is empty");
        std::error_code ec;
        fs::path absolute = fs::absolute(*override, ec);
        if (ec) return failure("data directory " + override->string() + ": " + ec.message());
        return {absolute.lexically_normal(), {}};
    }
    if (usableBase(xdgDataHome)) return {fs::path(xdgDataHome) / "longwatch", {}};
    if (usableBase(home)) return {fs::path(home) / ".local" / "share" / "longwatch", {}};
    return failure(
        "no data directory: neither XDG_DATA_HOME nor HOME is set to an absolute path; "
        "pass --data-dir");
}

DataDirResult prepareDataDir(const fs::path& dir) {
    std::error_code ec;
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec))
        return failure("data directory " + dir.string() + " exists and is not a directory");
    fs::create_directories(dir, ec);
    if (ec)
        return failure("data directory " + dir.string() + " cannot be created: " + ec.message());
    if (!fs::is_directory(dir, ec))
        return failure("data directory " + dir.string() + " exists and is not a directory");

    // Permission bits say little (root, read-only mounts, ACLs); creating a file is the real test.
    fs::path probe = dir / (".write-probe-" + std::to_string(::getpid()));
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        int err = errno;
        return failure("data directory " + dir.string() +
                       " is not writable: " + std::strerror(err));
    }
    bool wrote = ::write(fd, "x", 1) == 1;
    int err = errno;
    ::close(fd);
    ::unlink(probe.c_str());
    if (!wrote)
        return failure("data directory " + dir.string() +
                       " is not writable: " + std::strerror(err));
    return {dir, {}};
}

DataDirResult resolveDataDir(const std::optional<fs::path>& override) {
    DataDirResult chosen =
        chooseDataDir(override, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (!chosen.ok()) return chosen;
    return prepareDataDir(chosen.dir);
}

}  // namespace lw
