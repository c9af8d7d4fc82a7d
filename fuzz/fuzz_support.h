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

// An error the programs print: one line, naming the file it was given.
inline void requireOneLineError(std::string_view error, std::string_view label) {
    require(!error.empty(), "a refusal without a reason");
    require(
        error.find('\n') == std::string_view::npos && error.find('\r') == std::string_view::npos,
        "an error of more than one line", error);
    require(error.starts_with(label), "an error that does not name the file", error);
}

}  // namespace lw::fuzz
