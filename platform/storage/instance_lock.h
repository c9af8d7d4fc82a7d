#pragma once
// One program at a time per data folder: a lock on a file in the folder, held for the whole run.
// The operating system drops it when the process ends, however it ends, so a crash never leaves
// the folder locked.

#include <filesystem>

#include "platform/engine/result.h"

namespace lw {

class InstanceLock {
  public:
    static constexpr const char* kFileName = "longwatch.lock";

    // Takes the lock of `dataDir` without waiting. Fails with "the game is already running from
    // <dir>" when another program holds it, or with the reason the lock file cannot be used.
    static Result<InstanceLock> acquire(const std::filesystem::path& dataDir);

    InstanceLock(InstanceLock&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

  private:
    explicit InstanceLock(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

}  // namespace lw
