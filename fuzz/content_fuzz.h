#pragma once
// The shape every content file's fuzz program shares: the text goes to the file's reader, which
// must refuse it with one line naming the file, or accept it with every documented limit holding.

#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/engine/result.h"

namespace lw::fuzz {

inline constexpr std::string_view kLabel = "content/fuzzed.json";

// A reader's refusal: one line naming the file.
inline void requireRefusal(std::string_view error) {
    requireOneLineError(error, kLabel);
}

// The same, and not one of its guard's: a reader's checks test each value's type before reading
// it, so a JSON library exception that reached the guard means one of them did not.
template <class T>
void requireRefusal(const Result<T>& read) {
    requireRefusal(read.error());
    require(!read.guardCaught(), "a value read without its type checked", read.error());
}

}  // namespace lw::fuzz
