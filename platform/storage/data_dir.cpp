#include "platform/storage/data_dir.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/engine/log.h"
#include "platform/engine/printable.h"

namespace lw {
namespace fs = std::filesystem;

namespace {

// Before the probes were unnamed, a killed run could leave ".write-probe-<pid>" behind.
constexpr std::string_view kProbePrefix = ".write-probe-";

bool usableBase(const char* value) {
    return value != nullptr && value[0] == '/';
}

Failure folderFailure(const fs::path& dir, const std::string& why) {
    return Failure{printable("data directory " + dir.string() + " " + why)};
}

void clearStaleProbes(const fs::path& dir) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& entry = it->path();
        if (!entry.filename().string().starts_with(kProbePrefix)) continue;
        std::error_code typeEc;
        if (it->is_regular_file(typeEc)) fs::remove(entry, typeEc);
    }
}

// Permission bits say little (root, read-only mounts, ACLs); creating a file is the real test. An
// unnamed file cannot be left behind; file systems without them get a unique name, unlinked at
// once.
int createProbe(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    std::string name = (dir / kProbePrefix).string() + "XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
    return fd;
}

}  // namespace

Result<DataDirChoice> chooseDataDir(const std::optional<fs::path>& override,
                                    const char* xdgDataHome, const char* home) {
    if (override) {
        if (override->empty())
            return Failure{"the data directory given on the command line is empty"};
        std::error_code ec;
        fs::path absolute = fs::absolute(*override, ec);
        if (ec)
            return Failure{printable("data directory " + override->string() + ": " + ec.message())};
        return DataDirChoice{absolute.lexically_normal(), "--data-dir"};
    }
    if (usableBase(xdgDataHome))
        return DataDirChoice{fs::path(xdgDataHome) / "longwatch", "XDG_DATA_HOME"};
    if (usableBase(home))
        return DataDirChoice{fs::path(home) / ".local" / "share" / "longwatch", "HOME"};
    return Failure{
        "no data directory: neither XDG_DATA_HOME nor HOME is set to an absolute path; "
        "pass --data-dir"};
}

Result<fs::path> prepareDataDir(const fs::path& dir) {
    std::error_code ec;
    const fs::file_status st = fs::status(dir, ec);
    // A missing folder, or one below a file, is for create_directories to report.
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
        return folderFailure(dir, "cannot be looked at: " + ec.message());
    if (fs::exists(st) && !fs::is_directory(st))
        return folderFailure(dir, "exists and is not a directory");
    fs::create_directories(dir, ec);
    if (ec) return folderFailure(dir, "cannot be created: " + ec.message());
    if (!fs::is_directory(dir, ec)) return folderFailure(dir, "exists and is not a directory");

    clearStaleProbes(dir);
    const int fd = createProbe(dir);
    int err = fd < 0 ? errno : 0;
    if (fd >= 0) {
        if (::write(fd, "x", 1) != 1) err = errno;
        ::close(fd);
    }
    if (err == 0) return dir;
    // A full disk is a state that passes, not a folder the game cannot use: the saved file there
    // still reads, and it is saved to again once there is room.
    if (isFullDisk(err)) {
        // Said once per folder: the saved file's own opening looks at the folder again.
        static fs::path warned;
        if (warned != dir) {
            warned = dir;
            log::warn("data directory ", printable(dir.string()), " is full (", std::strerror(err),
                      "); progress is saved once there is room again");
        }
        return dir;
    }
    return folderFailure(dir, std::string("is not writable: ") + std::strerror(err));
}

bool isFullDisk(int error) {
    return error == ENOSPC || error == EDQUOT;
}

Result<fs::path> resolveDataDir(const std::optional<fs::path>& override) {
    auto chosen = chooseDataDir(override, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (!chosen) return Failure{chosen.error()};
    auto prepared = prepareDataDir(chosen->dir);
    if (!prepared) return Failure{std::string(chosen->source) + ": " + prepared.error()};
    return prepared;
}

}  // namespace lw
