/*
 * Reads a JSON content file and checks its fields, turning a problem into one line of error text.
 * readFile() takes the bytes from readContentFile() and hands them to parse(), where TreeBuilder
 * builds the document and remembers the open containers, so that an error can be given a field
 * path. A reader then walks the document: section() and the typed required methods look a member
 * up through required() and pass it on to a type or range check. JsonCheck records problems
 * through fail(), which keeps the first, so a reader can stop at the first empty result.
 */
#include "core/json_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/engine/printable.h"

namespace lw::content {

namespace {
using nlohmann::json;

// Stream formatting keeps bounds short in messages: 1 prints as "1", where std::to_string would
// give "1.000000".
std::string formatNumber(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file";
}

// Uses MiB only when nothing is lost by it: 8388608 is "8 MiB", but 8388609 is "8388609 bytes".
std::string megabytes(std::size_t bytes) {
    const std::size_t mib = bytes >> 20;
    if (mib << 20 == bytes) return std::to_string(mib) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// Closes the descriptor on each return of readContentFile(). A returned error text is built before
// this runs, so close() cannot disturb the errno it describes.
struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
};

// Builds the document like the library's own parser and keeps track of where it is, so that a
// problem in the text is reported with the field it was found in.
class TreeBuilder : public json::json_sax_t {
  public:
    explicit TreeBuilder(json& root) : m_root(root) {}

    bool null() override { return value(nullptr); }
    bool boolean(bool v) override { return value(v); }
    bool number_integer(number_integer_t v) override { return value(v); }
    bool number_unsigned(number_unsigned_t v) override { return value(v); }
    bool number_float(number_float_t v, const string_t&) override { return value(v); }
    bool string(string_t& v) override { return value(std::move(v)); }
    bool binary(binary_t& v) override { return value(json::binary(std::move(v))); }
    bool start_object(std::size_t) override {
        // The container is put in its parent while still empty and then filled in place through
        // the pointer kept on the stack.
        m_open.push_back({place(json::object()), nullptr, {}, false});
        return true;
    }
    bool key(string_t& k) override {
        Open& top = m_open.back();
        // This creates the member as null, or finds the one already there, so a repeated key keeps
        // its last value: {"a": 1, "a": 2} gives 2.
        top.member = &(*top.value)[k];
        top.key = k;
        top.hasKey = true;
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override {
        m_open.push_back({place(json::array()), nullptr, {}, false});
        return true;
    }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t position, const std::string& lastToken,
                     const json::exception& e) override {
        // The path has to be worked out now, while m_open still shows where the parser stopped.
        // Returning false below makes sax_parse() return false too.
        m_errorPath = path();
        m_errorPosition = position;
        m_errorToken = lastToken;
        m_errorId = e.id;
        m_errorWhat = e.what();
        return false;
    }

    const std::string& errorPath() const { return m_errorPath; }
    std::size_t errorPosition() const { return m_errorPosition; }
    const std::string& errorToken() const { return m_errorToken; }
    int errorId() const { return m_errorId; }
    const std::string& errorWhat() const { return m_errorWhat; }

  private:
    // One container still being filled. The pointers stay good because a parent gains no element
    // or member while a child is open, so its storage does not move under the child.
    struct Open {
        json* value;
        json* member;  // of an object: where the value of the last key goes
        std::string key;
        bool hasKey;
    };

    // Stores a value where the parser stands: as the root when nothing is open, at the end of an
    // array, or in the slot key() prepared. Returns its final address, which the start methods
    // push as the new open container.
    json* place(json v) {
        if (m_open.empty()) {
            m_root = std::move(v);
            return &m_root;
        }
        Open& top = m_open.back();
        if (top.value->is_array()) {
            top.value->push_back(std::move(v));
            return &top.value->back();
        }
        *top.member = std::move(v);
        return top.member;
    }
    bool value(json v) {
        place(std::move(v));
        done();
        return true;
    }
    bool close() {
        // The pop comes first so that done() clears the key in the parent, whose member has just
        // ended. After {"a": {"b": 1} a stray character is then reported for the root, not for
        // "a".
        m_open.pop_back();
        done();
        return true;
    }
    // A member is complete: a problem before the next key lies between members.
    void done() {
        // Arrays never have the flag set, so for them this changes nothing.
        if (!m_open.empty()) m_open.back().hasKey = false;
    }

    // Where the parser is: the members and elements open around it. An array's element in the
    // making is the last one when it is itself an object or array, else the next one.
    std::string path() const {
        std::string at;
        for (std::size_t i = 0; i < m_open.size(); ++i) {
            const Open& open = m_open[i];
            if (open.value->is_array()) {
                const std::size_t size = open.value->size();
                // When the array is not the innermost container, the open child is already its
                // last element, so size is at least 1 and size - 1 is its index. An error in the
                // third object of "sounds" gives sounds[2], and one at the third number of [1, 2,
                // x] gives [2].
                at = JsonCheck::index(at, i + 1 == m_open.size() ? size : size - 1);
            } else if (open.hasKey) {
                at = JsonCheck::member(at, open.key);
            } else {
                // Only the innermost object can be between members, since an outer one keeps its
                // key until the child closes. Nothing deeper is skipped.
                break;
            }
        }
        return at;
    }

    json& m_root;
    std::vector<Open> m_open;
    std::string m_errorPath, m_errorToken, m_errorWhat;
    std::size_t m_errorPosition = 0;
    int m_errorId = 0;
};

// Drops the library's "[json.exception.parse_error.101] " prefix.
std::string_view withoutPrefix(std::string_view what) {
    if (what.starts_with("[json.exception.")) {
        if (auto close = what.find("] "); close != std::string_view::npos)
            what.remove_prefix(close + 2);
    }
    // The result is a view into the argument, so it must be copied before that text goes away, as
    // parse() does at once.
    return what;
}

std::string lineAndColumn(std::string_view text, std::size_t position) {
    std::size_t line = 1, column = 0;
    for (std::size_t i = 0; i < position && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// A 5000-digit number is its first digits and its length.
std::string shortToken(const std::string& token) {
    constexpr std::size_t kShown = 24;
    if (token.size() <= kShown) return token;
    return token.substr(0, kShown) + "... (" + std::to_string(token.size()) + " characters)";
}

}  // namespace

Result<std::string> readContentFile(const std::filesystem::path& path, std::size_t maxBytes) {
    // Non-blocking, so that opening a FIFO does not wait for a writer; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return Failure{std::string("cannot read the file: ") + std::strerror(errno)};
    const FdCloser closer{fd};
    struct stat st {};
    // The checks go through the open descriptor, not the path, so they describe the very file that
    // is read even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0)
        return Failure{std::string("cannot read the file: ") + std::strerror(errno)};
    if (!S_ISREG(st.st_mode))
        return Failure{std::string("not a regular file: ") + kindOf(st.st_mode)};
    const std::string tooLarge =
        "larger than " + megabytes(maxBytes) + ", the most a content file may hold";
    // Refused before the buffer is allocated, so a huge file costs no memory.
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return Failure{tooLarge};

    // Read to the end rather than to the size seen: the file may be growing.
    std::string text(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t got = 0;
    // The buffer has one byte more than the size seen, so a file that has not grown ends with a
    // read of 0 into the spare byte, without a resize.
    for (;;) {
        // A full buffer must grow before the next read: asking for zero bytes would also return 0
        // and pass for the end of the file.
        if (got == text.size()) {
            if (text.size() > maxBytes) return Failure{tooLarge};
            // Growth stops at one byte over the limit, which is enough to tell that a file is too
            // large.
            text.resize(std::min(maxBytes + 1, text.size() * 2 + 4096));
        }
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the call before any data came, so it is simply repeated.
            if (errno == EINTR) continue;
            return Failure{std::string("cannot read the file: ") + std::strerror(errno)};
        }
        got += static_cast<std::size_t>(n);
        if (got > maxBytes) return Failure{tooLarge};
    }
    text.resize(got);
    return text;
}

void JsonCheck::fail(std::string_view path, std::string_view problem) {
    // Later problems are often consequences of the first, so they must not replace it.
    if (failed()) return;
    std::string line = m_file + ": ";
    // An empty path stands for the file as a whole, and the line then goes straight from the file
    // name to the problem.
    if (!path.empty()) {
        line += path;
        line += ": ";
    }
    line += problem;
    m_error = printable(line);
}

std::optional<nlohmann::json> JsonCheck::readFile(const std::filesystem::path& path) {
    auto text = readContentFile(path);
    if (!text) {
        fail("", text.error());
        return std::nullopt;
    }
    return parse(*text);
}

std::optional<nlohmann::json> JsonCheck::parse(std::string_view text) {
    try {
        json root;
        TreeBuilder builder(root);
        // The parser is strict by default, so text after the document's end is an error as well.
        if (json::sax_parse(text, &builder)) return root;
        // 406 is the library's id for a number out of range, such as 1e999. It is valid JSON
        // syntax, so it gets its own wording, with the token and its place.
        if (builder.errorId() == 406) {
            fail(builder.errorPath(), "expected a number a double can hold, got " +
                                          shortToken(builder.errorToken()) + " (" +
                                          lineAndColumn(text, builder.errorPosition()) + ")");
        } else {
            fail(builder.errorPath(),
                 "not valid JSON: " + std::string(withoutPrefix(builder.errorWhat())));
        }
    } catch (const nlohmann::json::exception& e) {
        fail("", "not valid JSON: " + std::string(withoutPrefix(e.what())));
    } catch (const std::exception& e) {
        // Reached, for example, by std::bad_alloc while the document is being built.
        fail("", std::string("cannot be read: ") + e.what());
    }
    return std::nullopt;
}

// The root adds no leading dot: "" and "sounds" give "sounds", while "sounds[3]" and "volume" give
// "sounds[3].volume".
std::string JsonCheck::member(std::string_view path, std::string_view key) {
    if (path.empty()) return std::string(key);
    return std::string(path) + "." + std::string(key);
}

std::string JsonCheck::index(std::string_view path, std::size_t i) {
    return std::string(path) + "[" + std::to_string(i) + "]";
}

const nlohmann::json* JsonCheck::object(const nlohmann::json& value, std::string_view path) {
    if (!value.is_object()) {
        fail(path, "expected an object");
        return nullptr;
    }
    return &value;
}

bool JsonCheck::onlyKeys(const nlohmann::json& object, std::string_view path,
                         std::initializer_list<std::string_view> allowed) {
    // The value must already be known to be an object, because key() throws on an iterator of
    // another type. section() tests that first.
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (std::string_view a : allowed) known = known || a == it.key();
        if (known) continue;
        std::string expected = "unknown field (expected ";
        std::size_t n = 0;
        for (std::string_view a : allowed) {
            // Joins the names as a sentence would: three allowed fields a, b and c read "a, b or
            // c".
            if (n > 0) expected += n + 1 == allowed.size() ? " or " : ", ";
            expected += a;
            ++n;
        }
        fail(member(path, it.key()), expected + ")");
        return false;
    }
    return true;
}

const nlohmann::json* JsonCheck::required(const nlohmann::json& object, std::string_view path,
                                          std::string_view key, std::string_view expected) {
    // Only absence is reported here. A member that is null counts as present and is left to the
    // caller's type check. The returned pointer leads into `object`, so it lasts no longer than
    // that document.
    auto it = object.find(key);
    if (it == object.end()) {
        fail(member(path, key), "missing (expected " + std::string(expected) + ")");
        return nullptr;
    }
    return &*it;
}

const nlohmann::json* JsonCheck::section(const nlohmann::json& object, std::string_view path,
                                         std::string_view key,
                                         std::initializer_list<std::string_view> fields) {
    const json* s = required(object, path, key, "an object");
    const std::string at = member(path, key);
    // The order matters: `s` is tested before it is dereferenced, and the type before the keys.
    // `this->` is needed because the parameter `object` hides the method.
    if (!s || !this->object(*s, at) || !onlyKeys(*s, at, fields)) return nullptr;
    return s;
}

std::optional<std::string> JsonCheck::requiredText(const nlohmann::json& object,
                                                   std::string_view path, std::string_view key) {
    const json* v = required(object, path, key, "a non-empty string");
    if (!v) return std::nullopt;
    return nonEmptyString(*v, member(path, key));
}

std::optional<float> JsonCheck::requiredNumber(const nlohmann::json& object, std::string_view path,
                                               std::string_view key, float low, float high,
                                               bool lowOpen, std::string_view expected) {
    const json* v = required(object, path, key, expected);
    if (!v) return std::nullopt;
    return number(*v, member(path, key), low, high, lowOpen);
}

std::optional<int> JsonCheck::requiredInteger(const nlohmann::json& object, std::string_view path,
                                              std::string_view key, int low, int high) {
    const json* v = required(object, path, key, "a whole number");
    if (!v) return std::nullopt;
    const std::string at = member(path, key);
    // Checking the range first also ensures a finite number for the floor and the cast below. The
    // bounds pass through float, which holds whole numbers up to 16777216 exactly.
    if (!number(*v, at, static_cast<float>(low), static_cast<float>(high))) return std::nullopt;
    // The value is read again as a double because number() returns a float, which would round
    // large integers. 3 and 3.0 both pass, and 3.5 is refused.
    if (std::floor(v->get<double>()) != v->get<double>()) {
        fail(at, "expected a whole number");
        return std::nullopt;
    }
    return static_cast<int>(v->get<double>());
}

std::optional<bool> JsonCheck::requiredFlag(const nlohmann::json& object, std::string_view path,
                                            std::string_view key) {
    const json* v = required(object, path, key, "true or false");
    if (!v) return std::nullopt;
    return boolean(*v, member(path, key));
}

std::optional<std::string> JsonCheck::nonEmptyString(const nlohmann::json& value,
                                                     std::string_view path) {
    // The type test must come first, since get_ref() throws when the value is not a string.
    if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
        fail(path, "expected a non-empty string");
        return std::nullopt;
    }
    return value.get<std::string>();
}

std::optional<float> JsonCheck::number(const nlohmann::json& value, std::string_view path,
                                       float low, float high, bool lowOpen) {
    // The range is written as an interval, where a round bracket leaves the bound out: low 0 and
    // high 1 with lowOpen give "(0, 1]".
    std::string range(lowOpen ? "(" : "[");
    range += formatNumber(low);
    range += ", ";
    range += formatNumber(high);
    range += "]";
    if (!value.is_number()) {
        fail(path, "expected a number in " + range);
        return std::nullopt;
    }
    const double v = value.get<double>();
    const bool aboveLow = lowOpen ? v > low : v >= low;
    // Compared as a double, before narrowing: with a high of 1, 1.00000001 is refused although as
    // a float it would round to 1.
    if (!std::isfinite(v) || !aboveLow || v > high) {
        fail(path, "expected a number in " + range);
        return std::nullopt;
    }
    return static_cast<float>(v);
}

std::optional<bool> JsonCheck::boolean(const nlohmann::json& value, std::string_view path) {
    // There is no conversion: 1, 0 and "true" are refused like any other type.
    if (!value.is_boolean()) {
        fail(path, "expected true or false");
        return std::nullopt;
    }
    return value.get<bool>();
}

}  // namespace lw::content
