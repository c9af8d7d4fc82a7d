// Content files are JSON checked field by field: any text either parses or is refused with one
// line, and every check on any value of the result either passes or records a line.

#include <string>

#include "core/json_check.h"
#include "fuzz/fuzz_support.h"

namespace {

using lw::content::JsonCheck;
using nlohmann::json;

void walk(JsonCheck& check, const json& value, const std::string& path, int depth) {
    check.number(value, path, -1000.f, 1000.f);
    check.nonEmptyString(value, path);
    check.boolean(value, path);
    if (depth > 64) return;
    if (value.is_object()) {
        check.onlyKeys(value, path, {"name", "value"});
        check.required(value, path, "name", "a name");
        for (const auto& [key, member] : value.items())
            walk(check, member, JsonCheck::member(path, key), depth + 1);
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            walk(check, value[i], JsonCheck::index(path, i), depth + 1);
    } else {
        check.object(value, path);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    lw::fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    JsonCheck parser("content/fuzz.json");
    const auto root = parser.parse(lw::fuzz::text(data, size));
    if (!root) {
        lw::fuzz::require(parser.failed(), "no value and no error");
        lw::fuzz::requireOneLineError(parser.error(), "content/fuzz.json");
        return 0;
    }
    lw::fuzz::require(!parser.failed(), "a value and an error", parser.error());
    JsonCheck check("content/fuzz.json");
    walk(check, *root, "", 0);
    if (check.failed()) lw::fuzz::requireOneLineError(check.error(), "content/fuzz.json");
    return 0;
}
