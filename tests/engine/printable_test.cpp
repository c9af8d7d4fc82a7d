/*
 * Feeds printable a table of byte strings: well-formed text passes through, while control
 * characters, including a C1 control that is valid UTF-8, and the bytes of malformed sequences
 * come out as backslash escapes.
 */
#include "platform/engine/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace lw {
namespace {

TEST(Printable, KeepsUtf8AndEscapesWhatWouldBreakALine) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"content/levels/07.json", "content/levels/07.json"},
        {"Visée à 300 m — ☂ 𝄞", "Visée à 300 m — ☂ 𝄞"},
        {"two\nlines\r\tand a tab", "two\\nlines\\r\\tand a tab"},
        {std::string("nul\0bell\a del\x7f", 14), "nul\\x00bell\\x07 del\\x7f"},
        {"stray \xff byte", "stray \\xff byte"},
        {"cut short \xc3", "cut short \\xc3"},
        {"lone continuation \x80x", "lone continuation \\x80x"},
        {"overlong slash \xc0\xaf", "overlong slash \\xc0\\xaf"},
        {"overlong three \xe0\x80\xaf", "overlong three \\xe0\\x80\\xaf"},
        {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
        {"past the last code point \xf4\x90\x80\x80",
         "past the last code point \\xf4\\x90\\x80\\x80"},
        {"C1 control \xc2\x85 next line", "C1 control \\xc2\\x85 next line"},
        {"no-break space \xc2\xa0 stays", "no-break space \xc2\xa0 stays"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printable(c.in), c.out) << c.in;
        // The escapes are plain ASCII and a backslash passes unescaped, so a second pass must
        // change nothing: a stray byte written out as four characters stays those four.
        EXPECT_EQ(printable(printable(c.in)), c.out) << "escaping twice changes it: " << c.in;
    }
}

}  // namespace
}  // namespace lw
