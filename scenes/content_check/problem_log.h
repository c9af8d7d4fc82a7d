#pragma once
// The checker's record of what it read and what is wrong, shared by its parts.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "scenes/content_check/content_check.h"

namespace lw::content_check {

class ProblemLog {
  public:
    explicit ProblemLog(const ContentCheckOptions& options) : m_options(options) {}

    std::string label(std::string_view relative) const {
        if (m_options.label) return m_options.label(relative);
        return (m_options.dir / relative).generic_string();
    }
    std::filesystem::path path(std::string_view relative) const { return m_options.dir / relative; }
    const ContentCheckOptions& options() const { return m_options; }

    // A loader's own line already names the file.
    void loaderProblem(std::string_view relative, std::string line) {
        m_report.problems.push_back({label(relative), std::move(line)});
    }
    void problem(std::string_view relative, std::string_view field, std::string_view what) {
        std::string file = label(relative);
        std::string line = file + ": ";
        if (!field.empty()) line.append(field).append(": ");
        line.append(what);
        m_report.problems.push_back({std::move(file), std::move(line)});
    }
    void loaded(std::string_view relative) { m_report.filesRead.push_back(label(relative)); }
    void built() { ++m_report.levelsBuilt; }
    std::size_t problemCount() const { return m_report.problems.size(); }

    static std::string at(std::string_view array, std::size_t i, std::string_view field = {}) {
        std::string s = std::string(array) + "[" + std::to_string(i) + "]";
        if (!field.empty()) s.append(".").append(field);
        return s;
    }

    ContentCheckReport take() { return std::move(m_report); }

  private:
    const ContentCheckOptions& m_options;
    ContentCheckReport m_report;
};

// The level files and the scenes built from them; the scenes only when `sharedFilesSound` (the
// other files a mission is built from, the briefings among them, were read).
void checkLevels(ProblemLog& log, bool sharedFilesSound);

}  // namespace lw::content_check
