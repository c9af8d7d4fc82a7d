#include "tests/support/small_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace lw::test {

SmallDisk::SmallDisk(std::uintmax_t bytes) : m_mount(m_base.path() / "disk") {
    std::filesystem::create_directory(m_mount);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("longwatch-test", m_mount.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.c_str()) != 0) {
        m_unavailable =
            std::string("cannot mount a small file system here: ") + std::strerror(errno);
        m_mount.clear();
    }
}

SmallDisk::~SmallDisk() {
    // Detached: a file a test left open must not keep the mount (and the folder under it) around.
    if (!m_mount.empty()) ::umount2(m_mount.c_str(), MNT_DETACH);
}

bool SmallDisk::fill() {
    if (m_mount.empty()) return false;
    // Page by page, then byte by byte, so that not even a partial page is left.
    const std::filesystem::path filler = m_mount / ("filler" + std::to_string(m_fillers++));
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return errno == ENOSPC;
    const std::vector<char> page(4096, 'f');
    while (::write(fd, page.data(), page.size()) > 0) {
    }
    while (::write(fd, page.data(), 1) > 0) {
    }
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full && freeBytes() == 0;
}

void SmallDisk::empty() {
    for (int i = 0; i < m_fillers; ++i) {
        std::error_code ec;
        std::filesystem::remove(m_mount / ("filler" + std::to_string(i)), ec);
    }
    m_fillers = 0;
}

std::uintmax_t SmallDisk::freeBytes() const {
    struct statvfs st {};
    if (m_mount.empty() || ::statvfs(m_mount.c_str(), &st) != 0) return 0;
    return static_cast<std::uintmax_t>(st.f_bavail) * st.f_frsize;
}

}  // namespace lw::test
