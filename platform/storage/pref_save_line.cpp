/*
 * Writes the saving and saved lines and reads them back. The writers build on appendQuoted and
 * appendValue; the parsers mirror them with readQuoted and readValue, which on success take their
 * piece off the front of a shared view, so the next reader starts where the last one stopped. The
 * two halves have to change together, because a parser gives up at the first thing it does not
 * expect.
 */
#include "platform/storage/pref_save_line.h"

#include <charconv>
#include <cstdint>
#include <system_error>

namespace lw {

namespace {

void appendQuoted(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7f) {
            // Two hex digits, high half first: a newline, byte 0x0a, becomes \x0a and so cannot
            // split the log line.
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += c;
        }
    }
    out += '"';
}

void appendValue(std::string& out, const PrefValue& value) {
    // Room enough for both types: an int32 takes at most 11 characters, as in -2147483648, and the
    // shortest form of a float stays well below 32.
    char buffer[32];
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, *i).ptr;
        out.append(buffer, end);
    } else if (const auto* f = std::get_if<float>(&value)) {
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, *f).ptr;
        out.append(buffer, end);
        // The suffix keeps the types apart on reading: 120.0f is written as 120f, the int 120 as
        // plain 120.
        out += 'f';
    } else {
        appendQuoted(out, std::get<std::string>(value));
    }
}

// Accepts only the lowercase letters that appendQuoted writes; -1 marks any other character.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads a quoted text at the front of `in` and moves past it.
std::optional<std::string> readQuoted(std::string_view& in) {
    // A failure leaves `in` as it was, since it is moved only once the closing quote has been
    // found.
    if (in.empty() || in.front() != '"') return std::nullopt;
    std::string text;
    std::size_t at = 1;
    while (at < in.size()) {
        const char c = in[at];
        if (c == '"') {
            in.remove_prefix(at + 1);
            return text;
        }
        if (c != '\\') {
            text += c;
            ++at;
            continue;
        }
        if (at + 1 >= in.size()) return std::nullopt;
        const char next = in[at + 1];
        if (next == '"' || next == '\\') {
            text += next;
            at += 2;
        } else if (next == 'x' && at + 3 < in.size() && hexDigit(in[at + 2]) >= 0 &&
                   hexDigit(in[at + 3]) >= 0) {
            // For \x41 this gives 4 * 16 + 1 = 65, the letter A; the escape is four characters
            // long.
            text += static_cast<char>(hexDigit(in[at + 2]) * 16 + hexDigit(in[at + 3]));
            at += 4;
        } else {
            return std::nullopt;
        }
    }
    // The line ended inside the quotes.
    return std::nullopt;
}

std::optional<PrefValue> readValue(std::string_view& in) {
    if (!in.empty() && in.front() == '"') {
        std::optional<std::string> text = readQuoted(in);
        if (!text) return std::nullopt;
        return PrefValue{std::move(*text)};
    }
    // The last value has no space after it: find then returns npos, and min turns that into the
    // length of the rest.
    const std::size_t end = std::min(in.find(' '), in.size());
    const std::string_view word = in.substr(0, end);
    if (word.empty()) return std::nullopt;
    PrefValue value;
    if (word.back() == 'f') {
        float f = 0.f;
        const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size() - 1, f);
        // The number has to fill the word up to the f, so 1.5xf is refused rather than read as
        // 1.5.
        if (ec != std::errc{} || ptr != word.data() + word.size() - 1) return std::nullopt;
        value = f;
    } else {
        std::int32_t i = 0;
        const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), i);
        if (ec != std::errc{} || ptr != word.data() + word.size()) return std::nullopt;
        value = i;
    }
    in.remove_prefix(end);
    return value;
}

std::optional<std::size_t> readCount(std::string_view& in, std::string_view prefix,
                                     std::string_view after) {
    if (!in.starts_with(prefix)) return std::nullopt;
    in.remove_prefix(prefix.size());
    std::size_t count = 0;
    const auto [ptr, ec] = std::from_chars(in.data(), in.data() + in.size(), count);
    if (ec != std::errc{}) return std::nullopt;
    in.remove_prefix(static_cast<std::size_t>(ptr - in.data()));
    if (!in.starts_with(after)) return std::nullopt;
    in.remove_prefix(after.size());
    return count;
}

const char* values(std::size_t count) {
    return count == 1 ? " value" : " values";
}

}  // namespace

std::string savingLine(std::span<const PrefWrite> writes) {
    std::string line(kSavingPrefix);
    line += std::to_string(writes.size());
    line += values(writes.size());
    line += ':';
    for (const PrefWrite& w : writes) {
        line += ' ';
        appendQuoted(line, w.key);
        line += '=';
        appendValue(line, *w.value);
    }
    return line;
}

std::string savedLine(std::size_t count) {
    return std::string(kSavedPrefix) + std::to_string(count) + values(count);
}

std::optional<std::vector<PrefRow>> parseSavingLine(std::string_view line) {
    std::string_view in = line;
    const std::optional<std::size_t> count = readCount(in, kSavingPrefix, " value");
    if (!count) return std::nullopt;
    // readCount stopped right after " value", so the s of the plural may still be in front.
    if (in.starts_with("s")) in.remove_prefix(1);
    if (!in.starts_with(":")) return std::nullopt;
    in.remove_prefix(1);
    std::vector<PrefRow> rows;
    while (!in.empty()) {
        if (in.front() != ' ') return std::nullopt;
        in.remove_prefix(1);
        std::optional<std::string> key = readQuoted(in);
        if (!key || !in.starts_with("=")) return std::nullopt;
        in.remove_prefix(1);
        std::optional<PrefValue> value = readValue(in);
        if (!value) return std::nullopt;
        rows.push_back({std::move(*key), std::move(*value)});
    }
    // A line cut off between two entries parses without complaint up to here; only the count at
    // its start shows that rows are missing.
    if (rows.size() != *count) return std::nullopt;
    return rows;
}

std::optional<std::size_t> parseSavedLine(std::string_view line) {
    std::string_view in = line;
    std::optional<std::size_t> count = readCount(in, kSavedPrefix, " value");
    if (!count) return std::nullopt;
    if (in.starts_with("s")) in.remove_prefix(1);
    // Nothing may follow the word, so a longer line that merely begins like a saved line is
    // refused.
    if (!in.empty()) return std::nullopt;
    return count;
}

}  // namespace lw
