#include "platform/storage/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/engine/printable.h"

namespace lw {

Result<InstanceLock> InstanceLock::acquire(const std::filesystem::path& dataDir) {
    const std::filesystem::path file = dataDir / kFileName;
    // Close-on-exec: a program the game starts (a browser for an address) must not keep the
    // folder locked after the game has gone.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        const int err = errno;
        return Failure{
            printable("cannot use the lock file " + file.string() + ": " + std::strerror(err))};
    }
    // The file is never removed: removing it would let a third program lock a new file while a
    // second still holds the old one.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EINTR) continue;
        ::close(fd);
        if (err == EWOULDBLOCK)
            return Failure{printable("the game is already running from " + dataDir.string())};
        return Failure{
            printable("cannot lock " + file.string() + ": " + std::string(std::strerror(err)))};
    }
    return InstanceLock(fd);
}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

InstanceLock::~InstanceLock() {
    if (m_fd >= 0) ::close(m_fd);  // releases the lock
}

}  // namespace lw
