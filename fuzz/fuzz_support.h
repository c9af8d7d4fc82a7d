#pragma once
// What every fuzz program shares: the input as text, a quiet log, and the checks whose failure
// is a finding (libFuzzer keeps the input that aborted).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/engine/log.h"
#include "platform/engine/printable.h"

namespace lw::fuzz {

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Diagnostics would cost more than the reading they describe.
inline void quietLog() {
    log::setStderr(false);
    log::setLevel(log::Level::Error);
}

[[noreturn]] inline void finding(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "fuzz finding: %s%s%.*s\n", what, detail.empty() ? "" : ": ",
                 static_cast<int>(detail.size()), detail.data());
    std::abort();
}

inline void require(bool holds, const char* what, std::string_view detail = {}) {
    if (!holds) finding(what, detail);
}

// A line the programs print: one line of printable text, outside bytes escaped (escaping it
// again changes nothing).
inline void requirePrintableLine(std::string_view line) {
    require(!line.empty(), "a refusal without a reason");
    require(printable(line) == line, "a line with raw outside bytes", printable(line));
}

// An error about a file: a printable line that names the file it was given.
inline void requireOneLineError(std::string_view error, std::string_view label) {
    requirePrintableLine(error);
    require(error.starts_with(label), "an error that does not name the file", error);
}

}  // namespace lw::fuzz
