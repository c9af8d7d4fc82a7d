#pragma once
// A tiny file system of its own (tmpfs) for tests of a full disk: mounted on a fresh folder,
// filled to the last byte on request and emptied again. Mounting needs root (or the capability);
// where it is refused the test skips, saying why.

#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace lw::test {

class SmallDisk {
  public:
    explicit SmallDisk(std::uintmax_t bytes = 1 << 20);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Empty when mounted; else why not, for GTEST_SKIP.
    const std::string& unavailable() const { return m_unavailable; }
    const std::filesystem::path& path() const { return m_mount; }

    // Takes every free byte with a filler file; false when the disk did not fill up.
    bool fill();
    // Frees what fill() took.
    void empty();
    std::uintmax_t freeBytes() const;

  private:
    TempDir m_base;
    std::filesystem::path m_mount;
    std::string m_unavailable;
    int m_fillers = 0;
};

}  // namespace lw::test
