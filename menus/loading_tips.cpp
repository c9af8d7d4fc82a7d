/*
 * Turns the JSON text of the tips file into a checked list of strings. Both public functions build
 * a JsonCheck, get a root value through it and pass the two to read(), which applies every rule to
 * either source. The checker carries the error state: checking stops at the first failure, which
 * becomes the returned Failure, so a caller gets the whole list or none of it.
 */
#include "menus/loading_tips.h"

#include <optional>

#include "core/json_check.h"

namespace lw {
namespace {

using content::JsonCheck;
using nlohmann::json;

// Works on bytes: control codes, line breaks and tabs included, are refused, while bytes from 0x80
// up pass so that UTF-8 text is accepted.
bool printableLine(const std::string& s) {
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

// Characters, not bytes: a tip may hold UTF-8 (an apostrophe, a dash).
std::size_t characters(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: "é" is 0xC3 0xA9, of
        // which only 0xC3 counts, giving 1.
        if ((c & 0xc0) != 0x80) ++n;
    }
    return n;
}

Result<std::vector<std::string>> read(JsonCheck& check, const std::optional<json>& root) {
    std::vector<std::string> tips;
    if (root && check.object(*root, "") && check.onlyKeys(*root, "", {"tips"})) {
        if (const json* list = check.required(*root, "", "tips", "an array of tips")) {
            if (!list->is_array() || list->empty() || list->size() > kMaxTips) {
                check.fail("tips",
                           "expected an array of 1 to " + std::to_string(kMaxTips) + " tips");
            }
            // The failed() test comes first, so a value refused above, perhaps not even an array,
            // is not walked.
            for (std::size_t i = 0; !check.failed() && i < list->size(); ++i) {
                const std::string at = JsonCheck::index("tips", i);
                auto tip = check.nonEmptyString((*list)[i], at);
                if (!tip) break;
                if (!printableLine(*tip)) {
                    check.fail(at, "expected one line of printable text");
                } else if (tip->front() == ' ' || tip->back() == ' ') {
                    check.fail(at, "expected no leading or trailing spaces");
                } else if (characters(*tip) > kMaxTipLength) {
                    check.fail(at, "expected at most " + std::to_string(kMaxTipLength) +
                                       " characters, got " + std::to_string(characters(*tip)));
                } else {
                    // Compares with the tips already taken, so the message names the earlier twin.
                    for (std::size_t j = 0; j < tips.size(); ++j) {
                        if (tips[j] == *tip) {
                            check.fail(at, "the same tip as tips[" + std::to_string(j) + "]");
                            break;
                        }
                    }
                }
                tips.push_back(std::move(*tip));
            }
        }
    }
    if (check.failed()) return Failure{check.error()};
    return tips;
}

}  // namespace

Result<std::vector<std::string>> parseLoadingTips(std::string_view text, std::string label) {
    JsonCheck check(std::move(label));
    return read(check, check.parse(text));
}

Result<std::vector<std::string>> loadLoadingTips(const std::filesystem::path& file,
                                                 std::string label) {
    // Without a label, errors name the file by its path with forward slashes.
    JsonCheck check(label.empty() ? file.generic_string() : std::move(label));
    return read(check, check.readFile(file));
}

}  // namespace lw
