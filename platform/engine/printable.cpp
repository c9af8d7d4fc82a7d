/*
 * Turns arbitrary bytes into text that stays on one line. The input is walked once: ASCII is
 * handled directly, and at a higher byte sequenceLength decides whether a well-formed UTF-8
 * sequence starts there. Such a sequence is copied whole unless it encodes a control character;
 * rejected bytes go through appendHex one at a time.
 */
#include "platform/engine/printable.h"

namespace lw {

namespace {

void appendHex(std::string& out, unsigned char byte) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xf];
}

// Length of the well-formed UTF-8 sequence of two to four bytes starting at `at`, or 0. Overlong
// forms, UTF-16 surrogates and code points past U+10FFFF are not well-formed.
std::size_t sequenceLength(std::string_view text, std::size_t at, char32_t& codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t minimum = 0;
    // c0 and c1 could only start overlong forms, and leads from f5 up would exceed U+10FFFF.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        minimum = 0x80;
        codePoint = lead & 0x1fu;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        minimum = 0x800;
        codePoint = lead & 0x0fu;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        minimum = 0x10000;
        codePoint = lead & 0x07u;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is rejected before its missing bytes are read.
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0u) != 0x80u) return 0;
        codePoint = (codePoint << 6) | (byte(i) & 0x3fu);
    }
    // Catches overlong forms the lead byte lets through: e0 80 80 decodes to 0, below 0x800.
    if (codePoint < minimum || codePoint > 0x10ffff) return 0;
    if (codePoint >= 0xd800 && codePoint <= 0xdfff) return 0;
    return length;
}

}  // namespace

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c == '\n') {
                out += "\\n";
            } else if (c == '\r') {
                out += "\\r";
            } else if (c == '\t') {
                out += "\\t";
            } else if (c < 0x20 || c == 0x7f) {
                appendHex(out, c);
            } else {
                // A backslash is kept as it is; doubling it would make a second pass change the
                // output.
                out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        char32_t codePoint = 0;
        const std::size_t length = sequenceLength(text, i, codePoint);
        if (length == 0) {
            // Only one byte is consumed, so decoding resumes at the next: e2 82 41 gives
            // \xe2\x82A.
            appendHex(out, c);
            ++i;
        } else if (codePoint < 0xa0) {
            // The second block of control characters, U+0080 to U+009F.
            for (std::size_t k = 0; k < length; ++k)
                appendHex(out, static_cast<unsigned char>(text[i + k]));
            i += length;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

}  // namespace lw
