#pragma once
// Validation of content files read as JSON. The first problem found is kept as one line naming
// the file, the field path and what was expected:
//     content/sounds.json: sounds[3].volume: expected a number in [0, 1]
// Text from the file (keys, values, the bytes a parse stopped at) is escaped into the line, so a
// newline or a stray byte in a file cannot break it.

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/result.h"

namespace lw::content {

// The most a content file may hold. The largest file the game ships is a few kilobytes; more than
// this is a mistake (a link to a device, a wrong file), not content.
inline constexpr std::size_t kMaxContentFileBytes = std::size_t{8} << 20;

// The bytes of a content file. Only regular files are read (a FIFO would block, a device has no
// end), up to `maxBytes`. The error does not name the file; the caller's label does.
Result<std::string> readContentFile(const std::filesystem::path& path,
                                    std::size_t maxBytes = kMaxContentFileBytes);

class JsonCheck {
  public:
    explicit JsonCheck(std::string file) : m_file(std::move(file)) {}

    // Reads and parses `path`; empty (with the error set) when it cannot.
    std::optional<nlohmann::json> readFile(const std::filesystem::path& path);
    // Never throws: a syntax error, a number beyond the range of a double or any other problem
    // of the text is recorded with the field it was found in.
    std::optional<nlohmann::json> parse(std::string_view text);

    bool failed() const { return !m_error.empty(); }
    const std::string& error() const { return m_error; }
    // Keeps the first problem only.
    void fail(std::string_view path, std::string_view problem);

    static std::string member(std::string_view path, std::string_view key);
    static std::string index(std::string_view path, std::size_t i);

    // Each returns empty after recording the problem.
    const nlohmann::json* object(const nlohmann::json& value, std::string_view path);
    // Refuses members outside `allowed` (catches misspelt field names).
    bool onlyKeys(const nlohmann::json& object, std::string_view path,
                  std::initializer_list<std::string_view> allowed);
    const nlohmann::json* required(const nlohmann::json& object, std::string_view path,
                                   std::string_view key, std::string_view expected);
    std::optional<std::string> nonEmptyString(const nlohmann::json& value, std::string_view path);
    std::optional<float> number(const nlohmann::json& value, std::string_view path, float low,
                                float high, bool lowOpen = false);
    std::optional<bool> boolean(const nlohmann::json& value, std::string_view path);

    // The member `key` of `object` (at `path`), which must be there and be what is read; each
    // returns empty after recording the problem, which names the member.
    // An object of only `fields`.
    const nlohmann::json* section(const nlohmann::json& object, std::string_view path,
                                  std::string_view key,
                                  std::initializer_list<std::string_view> fields);
    std::optional<std::string> requiredText(const nlohmann::json& object, std::string_view path,
                                            std::string_view key);
    // `expected` is what a missing member is said to be.
    std::optional<float> requiredNumber(const nlohmann::json& object, std::string_view path,
                                        std::string_view key, float low, float high,
                                        bool lowOpen = false,
                                        std::string_view expected = "a number");
    std::optional<int> requiredInteger(const nlohmann::json& object, std::string_view path,
                                       std::string_view key, int low, int high);
    std::optional<bool> requiredFlag(const nlohmann::json& object, std::string_view path,
                                     std::string_view key);

  private:
    std::string m_file;
    std::string m_error;
};

// Runs `read(check, root)`, a file's reader behind its parse. The reader's checks test each
// value's type before reading it; should one ever miss, the library's exception refuses the file
// (its line is the file's name and the library's message) rather than ending the program, and the
// failure is marked as the guard's (Result::guardCaught()).
template <class Read>
auto readGuarded(JsonCheck& check, const std::optional<nlohmann::json>& root, Read&& read)
    -> decltype(read(check, root)) {
    try {
        return read(check, root);
    } catch (const nlohmann::json::exception& e) {
        check.fail("", e.what());
        return Failure{.message = check.error(), .guardCaught = true};
    }
}

}  // namespace lw::content
