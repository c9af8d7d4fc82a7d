#pragma once
// The shape every content file's fuzz program shares: the text goes to the file's reader, which
// must refuse it with one line naming the file, or accept it with every documented limit holding.

#include <string_view>

#include "fuzz/fuzz_support.h"

namespace lw::fuzz {

inline constexpr std::string_view kLabel = "content/fuzzed.json";

// A reader's checks test each value's type before reading it; a JSON library exception that
// reached the reader's guard means one of them did not.
inline void requireRefusal(std::string_view error) {
    requireOneLineError(error, kLabel);
    // The guard's line is the file's name and the library's message (parse errors say "not
    // valid JSON", and may quote the text).
    require(!error.substr(kLabel.size()).starts_with(": [json.exception."),
            "a value read without its type checked", error);
}

}  // namespace lw::fuzz
