#include "core/json_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/settings.h"
#include "tests/support/temp_dir.h"

namespace lw::content {
namespace {

namespace fs = std::filesystem;

std::string parseError(std::string_view text) {
    JsonCheck check("content/levels/standard/07.json");
    auto root = check.parse(text);
    EXPECT_FALSE(root.has_value()) << text;
    return check.error();
}

// What the library throws for these (a number beyond a double) is not a parse error; none of it
// may leave the check, and each names the field.
TEST(JsonCheck, ProblemsOfTheTextNameTheFieldTheyAreIn) {
    const std::string f = "content/levels/standard/07.json: ";
    const std::string digits(5000, '7');
    struct Case {
        std::string text, error;
    };
    const Case cases[] = {
        {R"({"enemies": [{"speed": 1}, {"speed": 1e400}]})",
         f + "enemies[1].speed: expected a number a double can hold, got 1e400 (line 1, "
             "column 42)"},
        {"{\"distance\":\n  -" + digits + "}",
         f + "distance: expected a number a double can hold, got -77777777777777777777777... "
             "(5001 characters) (line 2, column 5003)"},
        {R"({"waves": [[1, 2], [3, 1e999]]})",
         f + "waves[1][1]: expected a number a double can hold, got 1e999 (line 1, column 28)"},
        {"1e400", f + "expected a number a double can hold, got 1e400 (line 1, column 5)"},
        {R"({"enemies": [{"state": tru}]})",
         f + "enemies[0].state: not valid JSON: parse error at line 1, column 27: syntax error "
             "while parsing value - invalid literal; last read: '\"state\": tru}'"},
        {R"({"prize": 5,})",
         f + "not valid JSON: parse error at line 1, column 13: syntax error while parsing "
             "object key - unexpected '}'; expected string literal"},
        {"[1, 2] 3", f + "not valid JSON: parse error at line 1, column 8: syntax error while "
                         "parsing value - unexpected number literal; expected end of input"},
    };
    for (const Case& c : cases) EXPECT_EQ(parseError(c.text), c.error);
}

// Bytes from the file reach the line escaped: a newline in a key cannot split it, and broken
// UTF-8 is not echoed raw.
TEST(JsonCheck, TextFromTheFileCannotBreakTheLine) {
    EXPECT_EQ(parseError("{\"name\": \"caf\xff\"}"),
              "content/levels/standard/07.json: name: not valid JSON: parse error at line 1, "
              "column 14: syntax error while parsing value - invalid string: ill-formed UTF-8 "
              "byte; last read: '\"caf\\xff'");

    auto settings = parseGameSettings(R"({"ads\nbanner": 1})", "content/settings.json");
    ASSERT_FALSE(settings.ok());
    EXPECT_EQ(settings.error(),
              "content/settings.json: ads\\nbanner: unknown field (expected ads, videoAds, store, "
              "analytics or adNetwork)");
}

// The guard behind a reader's checks: an exception of the library that gets past them refuses
// the file with its line, marked as the guard's; a refusal of the checks or of the parse is not,
// whatever the text it quotes.
TEST(JsonCheck, TheGuardMarksOnlyTheRefusalsItMakes) {
    auto reader = [](JsonCheck& check, const std::optional<nlohmann::json>& root) -> Result<int> {
        if (!root) return Failure{check.error()};
        if (const nlohmann::json* object = check.object(*root, ""); !object) {
            return Failure{check.error()};
        }
        return root->at("count").get<int>();  // read without its type tested
    };
    auto read = [&](std::string_view text) {
        JsonCheck check("content/fuzzed.json");
        return readGuarded(check, check.parse(text), reader);
    };

    const Result<int> fine = read(R"({"count": 3})");
    ASSERT_TRUE(fine) << fine.error();
    EXPECT_EQ(*fine, 3);

    const Result<int> missed = read(R"({"count": "three"})");
    ASSERT_FALSE(missed);
    EXPECT_TRUE(missed.guardCaught());
    EXPECT_TRUE(missed.error().starts_with("content/fuzzed.json: [json.exception.type_error."))
        << missed.error();

    const Result<int> absent = read("{}");
    ASSERT_FALSE(absent);
    EXPECT_TRUE(absent.guardCaught()) << "at() throws for a missing key too";

    const Result<int> refused = read("[1]");
    ASSERT_FALSE(refused);
    EXPECT_FALSE(refused.guardCaught());
    EXPECT_EQ(refused.error(), "content/fuzzed.json: expected an object");

    // A parse that broke off in a key reading like the library's own text.
    const Result<int> broken = read(R"({"[json.exception.type_error.302] x": tru})");
    ASSERT_FALSE(broken);
    EXPECT_FALSE(broken.guardCaught());
    EXPECT_TRUE(
        broken.error().starts_with("content/fuzzed.json: [json.exception.type_error.302] "
                                   "x: not valid JSON: "))
        << broken.error();
}

TEST(JsonCheck, OnlyRegularFilesOfBoundedSizeAreRead) {
    test::TempDir dir;
    const fs::path fifo = dir.path() / "fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path zero = dir.path() / "zero.json";
    fs::create_symlink("/dev/zero", zero);
    const fs::path loop = dir.path() / "loop.json";
    fs::create_symlink("loop.json", loop);
    const fs::path eleven = dir.path() / "eleven.json";
    std::ofstream(eleven) << "[1,2,3,4,5]";

    struct Case {
        fs::path file;
        std::size_t maxBytes;
        std::string error;  // empty: read
    };
    const Case cases[] = {
        {fifo, kMaxContentFileBytes, "not a regular file: a FIFO"},
        {zero, kMaxContentFileBytes, "not a regular file: a character device"},
        {dir.path(), kMaxContentFileBytes, "not a regular file: a folder"},
        {loop, kMaxContentFileBytes, "cannot read the file: Too many levels of symbolic links"},
        {dir.path() / "none.json", kMaxContentFileBytes,
         "cannot read the file: No such file or directory"},
        {eleven, 11, ""},
        {eleven, 10, "larger than 10 bytes, the most a content file may hold"},
    };
    for (const Case& c : cases) {
        auto text = readContentFile(c.file, c.maxBytes);
        if (c.error.empty()) {
            ASSERT_TRUE(text.ok()) << c.file << ": " << text.error();
            EXPECT_EQ(*text, "[1,2,3,4,5]");
        } else {
            ASSERT_FALSE(text.ok()) << c.file;
            EXPECT_EQ(text.error(), c.error) << c.file;
        }
    }

    // A sparse file past the cap is refused before anything is read, naming the file.
    const fs::path huge = dir.path() / "settings.json";
    std::ofstream(huge).put('{');
    fs::resize_file(huge, kMaxContentFileBytes + 1);
    auto settings = loadGameSettings(huge, "mods/settings.json");
    ASSERT_FALSE(settings.ok());
    EXPECT_EQ(settings.error(),
              "mods/settings.json: larger than 8 MiB, the most a content file may hold");
    auto fromFifo = loadGameSettings(fifo, "mods/settings.json");
    ASSERT_FALSE(fromFifo.ok());
    EXPECT_EQ(fromFifo.error(), "mods/settings.json: not a regular file: a FIFO");
}

}  // namespace
}  // namespace lw::content
