#pragma once
// The shape the command-line fuzz programs share: the bytes split at NUL into arguments go to a
// program's option reader, which must refuse them with one printable line or accept them with
// every documented limit holding.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/engine/result.h"

namespace lw::fuzz {

// More arguments add nothing a reader has not seen in the first ones.
inline constexpr std::size_t kMaxArguments = 64;

// The bytes from `from` on as arguments, split at NUL. An input that ends at `from` is one empty
// argument; one that ends before it is none.
template <class Arg = std::string>
std::vector<Arg> arguments(std::string_view bytes, std::size_t from = 0) {
    std::vector<Arg> args;
    while (from <= bytes.size() && args.size() < kMaxArguments) {
        std::size_t to = bytes.find('\0', from);
        if (to == std::string_view::npos) to = bytes.size();
        args.emplace_back(bytes.substr(from, to - from));
        from = to + 1;
    }
    return args;
}

// A refusal is one printable line; what the reader accepted goes to `check`.
template <class Options, class Check>
void requireReadOrRefused(const Result<Options>& read, Check&& check) {
    if (!read) {
        requirePrintableLine(read.error());
        return;
    }
    check(*read);
}

}  // namespace lw::fuzz
