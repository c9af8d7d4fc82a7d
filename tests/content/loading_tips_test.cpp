/*
 * Checks the reader of loading tips, first on the shipped file and then on small texts held in a
 * table. The table covers the shape of the document, the rules for a single tip and the ban on
 * repeats, with each refusal expected to name the file and the field or index at fault.
 */
#include "menus/loading_tips.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace lw {
namespace {

TEST(LoadingTipsTest, TheShippedTipsLoad) {
    auto tips = loadLoadingTips(test::sourceDir() / "content/tips.json", "content/tips.json");
    ASSERT_TRUE(tips.ok()) << tips.error();
    EXPECT_GE(tips->size(), 20u);
}

TEST(LoadingTipsTest, ABadFileIsRefusedNamingTheField) {
    const std::string longTip(kMaxTipLength + 1, 'a');
    // A tip of exactly the limit in characters, written in two-byte letters, is still one line.
    std::string wide;
    // These two bytes are one letter in UTF-8, so the tip is 240 bytes but 120 characters long. A
    // limit counted in bytes would refuse it.
    for (std::size_t i = 0; i < kMaxTipLength; ++i) wide += "\xc3\xa9";
    struct Case {
        std::string text;
        std::string error;  // empty: the file loads
    };
    const std::vector<Case> cases = {
        {R"({"tips": ["One.", "Two."]})", ""},
        {R"({"tips": [")" + wide + R"("]})", ""},
        {R"({"tips": []})", "t.json: tips: expected an array of 1 to 200 tips"},
        {R"({"tips": "one"})", "t.json: tips: expected an array of 1 to 200 tips"},
        {R"({"tip": ["One."]})", "t.json: tip: unknown field"},
        {R"({})", "t.json: tips: missing"},
        {R"({"tips": ["One.", ""]})", "t.json: tips[1]: expected a non-empty string"},
        {R"({"tips": ["One.", 3]})", "t.json: tips[1]: expected a non-empty string"},
        {R"({"tips": ["One\tTwo"]})", "t.json: tips[0]: expected one line of printable text"},
        {R"({"tips": [" One."]})", "t.json: tips[0]: expected no leading or trailing spaces"},
        {R"({"tips": [")" + longTip + R"("]})",
         "t.json: tips[0]: expected at most 120 characters, got 121"},
        {R"({"tips": ["One.", "Two.", "One."]})", "t.json: tips[2]: the same tip as tips[0]"},
    };
    // An empty expected error means the text must load; otherwise only the beginning of the
    // message is compared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        auto tips = parseLoadingTips(c.text, "t.json");
        if (c.error.empty()) {
            EXPECT_TRUE(tips.ok()) << tips.error();
        } else {
            ASSERT_FALSE(tips.ok());
            EXPECT_EQ(tips.error().substr(0, c.error.size()), c.error) << tips.error();
        }
    }
}

}  // namespace
}  // namespace lw
