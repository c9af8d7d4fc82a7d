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
    // The guard's line is the file's name and the library's message. A parse error's line names
    // where the text broke off (an object's key may be anything, "[json.exception." included)
    // before saying it is "not valid JSON"; the library's own messages never say that.
    const std::string_view rest = error.substr(kLabel.size());
    require(!rest.starts_with(": [json.exception.") ||
                rest.find(": not valid JSON: ") != std::string_view::npos,
            "a value read without its type checked", error);
}

}  // namespace lw::fuzz
