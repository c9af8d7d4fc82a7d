#pragma once
#include <filesystem>
#include <string>

namespace lw::test {

// A fresh, empty folder under the system's temporary directory, removed with its contents at the
// end.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }

  private:
    std::filesystem::path m_path;
};

// The project's source folder (for content files and reference data).
std::filesystem::path sourceDir();

}  // namespace lw::test
