/*
 * Copies each log line into the capture through a sink that holds this object's address, so the
 * destructor must remove it.
 */
#include "tests/support/world_fixture.h"

namespace lw::test {

LogCapture::LogCapture() {
    m_sink =
        log::addSink([this](log::Level, std::string_view line) { m_lines.emplace_back(line); });
}

LogCapture::~LogCapture() {
    log::removeSink(m_sink);
}

bool LogCapture::contains(const std::string& text) const {
    for (const auto& l : m_lines) {
        if (l.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace lw::test
