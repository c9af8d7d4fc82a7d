// content/tips.json: the loading overlay's tips.

#include <set>

#include "fuzz/content_fuzz.h"
#include "menus/loading_tips.h"

using namespace lw;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto read = parseLoadingTips(fuzz::text(data, size), std::string(fuzz::kLabel));
    if (!read) {
        fuzz::requireRefusal(read);
        return 0;
    }
    fuzz::require(!read->empty() && read->size() <= kMaxTips, "not 1 to 200 tips");
    std::set<std::string> seen;
    for (const std::string& tip : *read) {
        // Characters, not bytes: UTF-8 continuation bytes do not count.
        std::size_t characters = 0;
        // Continuation bytes have 10 as their top two bits. In "é", stored as C3 A9, C3 counts and
        // A9 does not, which makes one character.
        for (unsigned char c : tip) characters += (c & 0xc0) != 0x80 ? 1 : 0;
        // Must come before the next check, because front() and back() are undefined on an empty
        // string.
        fuzz::require(!tip.empty() && characters <= kMaxTipLength, "a tip of no or too much text",
                      tip);
        fuzz::require(tip.front() != ' ' && tip.back() != ' ', "a tip with spaces around", tip);
        // The bytes are read as unsigned so that those of multi-byte characters, 0x80 and up,
        // pass; as signed chars they would be negative and fail.
        for (unsigned char c : tip) {
            fuzz::require(c >= 0x20 && c != 0x7f, "a tip with a control character", tip);
        }
        fuzz::require(seen.insert(tip).second, "a tip twice", tip);
    }
    return 0;
}
