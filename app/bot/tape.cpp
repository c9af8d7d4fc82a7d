/*
 * Turns a recorded run into text and back, keeps it in a file, compares saved states and feeds
 * recorded touches to a world. Writing builds one string from the tape through small text helpers;
 * reading cuts the text at newlines, splits a line into words and picks the field by the first
 * word and the word count. Escaping control bytes keeps an item on one line, which is what makes
 * cutting at newlines first possible. Playback compares a touch's frame with the world's frame
 * counter, so touches must stay in frame order.
 */
#include "app/bot/tape.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <system_error>

#include "platform/engine/printable.h"
#include "platform/engine/world.h"

namespace lw::bot {

namespace {

constexpr std::string_view kMagic = "longwatch-tape";
// The parser demands exactly this number, so raising it makes tapes written before unreadable.
constexpr int kVersion = 1;
// 256 << 20 is 268435456 bytes (256 MiB), checked before the buffer for the file is allocated.
constexpr std::uintmax_t kMaxTapeBytes = 256u << 20;

// Without a given precision, to_chars writes the shortest text that reads back as the same float,
// and it ignores the locale, so the decimal mark is a point everywhere.
template <class T>
std::string number(T value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc{} ? std::string(buffer, end) : std::string("0");
}

// A quote or backslash gets a backslash in front; a control byte becomes two hex digits, so a
// newline (0x0a) is written as \x0a. Bytes from 0x80 up pass unchanged, which leaves UTF-8 text
// readable. split() undoes exactly these forms.
std::string quotedText(std::string_view text) {
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c == 0x7f) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out + '"';
}

// The kind word comes first and is followed by one space; savedLine() relies on that to slip the
// key in between.
std::string valueText(const PrefValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) return "int " + number(*i);
    if (const auto* f = std::get_if<float>(&value)) return "float " + number(*f);
    return "string " + quotedText(std::get<std::string>(value));
}

// "saved-start int "coins" 250"
std::string savedLine(std::string_view head, const PrefRow& row) {
    const std::string value = valueText(row.value);
    // The first space is the one after the kind word, so spaces inside a string value do no harm:
    // for "int 250" it is at 3, giving "int" and " 250" around the key.
    const std::size_t space = value.find(' ');
    return std::string(head) + ' ' + value.substr(0, space) + ' ' + quotedText(row.key) +
           value.substr(space);
}

// The words of one line: bare words and quoted strings.
struct Words {
    // Quoted items are stored without quotes and with escapes undone, so a quoted "5" and a bare 5
    // look the same to the parser.
    std::vector<std::string> items;
    // Empty when the line was split without trouble; otherwise the items are incomplete and must
    // not be used.
    std::string problem;
};

Words split(std::string_view line) {
    Words w;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        if (line[i] != '"') {
            // A bare word runs to the next space or the line's end; a quote in the middle of it is
            // an ordinary character.
            const std::size_t end = line.find(' ', i);
            w.items.emplace_back(line.substr(i, end == std::string_view::npos ? end : end - i));
            i = end == std::string_view::npos ? line.size() : end;
            continue;
        }
        std::string s;
        ++i;
        bool closed = false;
        while (i < line.size()) {
            const char ch = line[i++];
            if (ch == '"') {
                closed = true;
                break;
            }
            if (ch != '\\') {
                s += ch;
                continue;
            }
            // A backslash as the last character leaves the string open, so it is reported below as
            // one that does not end.
            if (i >= line.size()) break;
            const char e = line[i++];
            if (e == '"' || e == '\\') {
                s += e;
            } else if (e == 'x' && i + 2 <= line.size()) {
                unsigned v = 0;
                // Both characters must be hex digits: with \x4g the conversion stops after the 4,
                // and the end pointer gives it away.
                const auto [p, ec] = std::from_chars(line.data() + i, line.data() + i + 2, v, 16);
                if (ec != std::errc{} || p != line.data() + i + 2) {
                    w.problem = "a bad \\x escape";
                    return w;
                }
                s += static_cast<char>(v);
                i += 2;
            } else {
                w.problem = "an unknown escape";
                return w;
            }
        }
        if (!closed) {
            w.problem = "a string that does not end";
            return w;
        }
        w.items.push_back(std::move(s));
    }
    return w;
}

// The whole text must be the number: "12x", an empty text, a leading space or plus sign and a
// value out of range for T all give nullopt.
template <class T>
std::optional<T> parseNumber(const std::string& text) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Compares against touchKindName(), the same names writeTape() uses. A new kind must be added to
// this list too, or tapes holding it could be written but not read back.
std::optional<Touch::Kind> kindFromName(std::string_view name) {
    for (Touch::Kind k : {Touch::Kind::Look, Touch::Kind::Press, Touch::Kind::Release,
                          Touch::Kind::Tap, Touch::Kind::ScreenTap, Touch::Kind::ScreenDrag}) {
        if (name == touchKindName(k)) return k;
    }
    return std::nullopt;
}

}  // namespace

std::string writeTape(const Tape& tape) {
    std::ostringstream out;
    out << kMagic << ' ' << kVersion << '\n';
    out << "seed " << tape.seed << '\n';
    out << "frame-time " << number(tape.frameTime) << '\n';
    // A campaign tape stores no mode, level or weapon; they come back as the defaults of
    // RunSelection.
    if (tape.selection.campaign) {
        out << "run campaign\n";
    } else {
        out << "run mission " << tape.selection.mode << ' ' << tape.selection.level << ' '
            << tape.selection.weapon << '\n';
    }
    out << "clock " << tape.clockTicks << '\n';
    for (const PrefRow& row : tape.savedAtStart) out << savedLine("saved-start", row) << '\n';
    for (const Touch& t : tape.touches) {
        out << "touch " << t.frame << ' ' << touchKindName(t.kind);
        // The values per kind must match the word counts parseTape() expects: one button name, two
        // coordinates, or four coordinates and a step count.
        switch (t.kind) {
            case Touch::Kind::Press:
            case Touch::Kind::Release:
            case Touch::Kind::Tap:
                out << ' ' << quotedText(t.button);
                break;
            case Touch::Kind::Look:
            case Touch::Kind::ScreenTap:
                out << ' ' << number(t.a.x) << ' ' << number(t.a.y);
                break;
            case Touch::Kind::ScreenDrag:
                out << ' ' << number(t.a.x) << ' ' << number(t.a.y) << ' ' << number(t.b.x) << ' '
                    << number(t.b.y) << ' ' << t.steps;
                break;
        }
        out << '\n';
    }
    out << "frames " << tape.frames << '\n';
    out << "result " << quotedText(tape.result) << '\n';
    for (const std::string& e : tape.events) out << "event " << quotedText(e) << '\n';
    for (const PrefRow& row : tape.savedAtEnd) out << savedLine("saved-end", row) << '\n';
    // Closes the tape, so that a file cut off earlier can be told from a whole one.
    out << "end\n";
    return out.str();
}

// Stops at the first fault and returns no partial tape. After the heading, lines may come in any
// order up to "end"; only "run" and "frames" are required, and other fields keep their defaults
// when absent. A repeated single-value line such as "seed" replaces the earlier value, while a
// second "run" is refused.
Result<Tape> parseTape(std::string_view text, const std::string& label) {
    Tape tape;
    int lineNumber = 0;
    bool headed = false, ended = false, sawRun = false, sawFrames = false;
    std::size_t at = 0;
    auto fail = [&](const std::string& what) -> Result<Tape> {
        return Failure{printable(label) + ": line " + std::to_string(lineNumber) + ": " + what};
    };
    while (at < text.size()) {
        const std::size_t newline = text.find('\n', at);
        const std::string_view line = text.substr(
            at, newline == std::string_view::npos ? std::string_view::npos : newline - at);
        // The last line may lack its newline; moving to the text's end then finishes the loop.
        at = newline == std::string_view::npos ? text.size() : newline + 1;
        // Counted before empty lines are skipped, so the number in an error matches what a text
        // editor shows.
        ++lineNumber;
        if (line.empty()) continue;
        if (ended) return fail("text after \"end\"");
        Words words = split(line);
        if (!words.problem.empty()) return fail(words.problem);
        const std::vector<std::string>& w = words.items;
        if (w.empty()) continue;  // blanks only, as good as an empty line
        const std::string& head = w[0];
        auto count = [&](std::size_t n) { return w.size() == n; };
        // The first line with words must be the heading; nothing else is looked at before the
        // version has matched.
        if (!headed) {
            if (head != kMagic || !count(2)) return fail("not a longwatch tape");
            if (w[1] != std::to_string(kVersion))
                return fail("tape version " + printable(w[1]) + " is not " +
                            std::to_string(kVersion));
            headed = true;
            continue;
        }
        if (head == "seed" && count(2)) {
            auto v = parseNumber<std::uint64_t>(w[1]);
            if (!v) return fail("seed: expected an unsigned number");
            tape.seed = *v;
        } else if (head == "frame-time" && count(2)) {
            auto v = parseNumber<float>(w[1]);
            // Written as !(v > 0) so that NaN, for which every such comparison is false, is
            // refused as well.
            if (!v || !(*v > 0.f) || *v > 1.f)
                return fail("frame-time: expected seconds in (0, 1]");
            tape.frameTime = *v;
        } else if (head == "run" && sawRun) {
            return fail("a second \"run\" line");
        } else if (head == "run" && count(2) && w[1] == "campaign") {
            tape.selection.campaign = true;
            sawRun = true;
        } else if (head == "run" && count(5) && w[1] == "mission") {
            auto mode = parseNumber<int>(w[2]), level = parseNumber<int>(w[3]),
                 weapon = parseNumber<int>(w[4]);
            if (!mode || !level || !weapon)
                return fail("run mission: expected mode, level and weapon numbers");
            tape.selection = {false, *mode, *level, *weapon};
            sawRun = true;
        } else if (head == "clock" && count(2)) {
            auto v = parseNumber<std::int64_t>(w[1]);
            if (!v || *v < 0) return fail("clock: expected a tick count");
            tape.clockTicks = *v;
        } else if ((head == "saved-start" || head == "saved-end") && count(4)) {
            PrefRow row;
            row.key = w[2];
            if (w[1] == "int") {
                auto v = parseNumber<std::int32_t>(w[3]);
                if (!v) return fail(head + ": expected a 32-bit integer");
                row.value = *v;
            } else if (w[1] == "float") {
                auto v = parseNumber<float>(w[3]);
                // NaN is unequal to itself, so savedDifferences() would report such a key even
                // between identical states.
                if (!v || std::isnan(*v)) return fail(head + ": expected a number");
                row.value = *v;
            } else if (w[1] == "string") {
                row.value = w[3];
            } else {
                return fail(head + ": expected int, float or string, got " + printable(w[1]));
            }
            (head == "saved-start" ? tape.savedAtStart : tape.savedAtEnd).push_back(std::move(row));
        } else if (head == "touch" && w.size() >= 3) {
            Touch t;
            auto frame = parseNumber<std::uint64_t>(w[1]);
            auto kind = kindFromName(w[2]);
            if (!frame) return fail("touch: expected a frame number");
            if (!kind) return fail("touch: unknown touch " + printable(w[2]));
            // Equal frames are fine, as several touches may fall in one frame. An earlier frame is
            // refused because TapePlayer only moves forward and would pass over it unapplied.
            if (!tape.touches.empty() && *frame < tape.touches.back().frame)
                return fail("touch: frames go backwards");
            t.frame = *frame;
            t.kind = *kind;
            // Indexes the words without a check, so each use below comes after a count() test that
            // proves the word exists.
            auto f = [&](std::size_t i) { return parseNumber<float>(w[i]); };
            bool good = false;
            switch (t.kind) {
                case Touch::Kind::Press:
                case Touch::Kind::Release:
                case Touch::Kind::Tap:
                    good = count(4);
                    if (good) t.button = w[3];
                    break;
                case Touch::Kind::Look:
                case Touch::Kind::ScreenTap:
                    good = count(5) && f(3) && f(4);
                    if (good) t.a = {*f(3), *f(4)};
                    break;
                case Touch::Kind::ScreenDrag: {
                    // Eight words: "touch", the frame, the kind, four coordinates and the steps.
                    // With another count steps stays empty, and the && below stops before f()
                    // could index past the end.
                    auto steps = count(8) ? parseNumber<int>(w[7]) : std::nullopt;
                    good = steps && *steps >= 0 && *steps <= 1000 && f(3) && f(4) && f(5) && f(6);
                    if (good) {
                        t.a = {*f(3), *f(4)};
                        t.b = {*f(5), *f(6)};
                        t.steps = *steps;
                    }
                    break;
                }
            }
            if (!good)
                return fail(std::string("touch ") + touchKindName(t.kind) + ": wrong values");
            tape.touches.push_back(std::move(t));
        } else if (head == "frames" && count(2)) {
            auto v = parseNumber<std::uint64_t>(w[1]);
            if (!v) return fail("frames: expected a frame count");
            tape.frames = *v;
            sawFrames = true;
        } else if (head == "result" && count(2)) {
            tape.result = w[1];
        } else if (head == "event" && count(2)) {
            tape.events.push_back(w[1]);
        } else if (head == "end" && count(1)) {
            ended = true;
        } else {
            return fail("unexpected " + printable(head));
        }
    }
    // What is absent belongs to no line, so these errors carry the label alone.
    if (!headed) return Failure{printable(label) + ": empty, not a longwatch tape"};
    if (!ended) return Failure{printable(label) + ": cut short (no \"end\" line)"};
    if (!sawRun) return Failure{printable(label) + ": no \"run\" line"};
    if (!sawFrames) return Failure{printable(label) + ": no \"frames\" line"};
    return tape;
}

// Builds the text first, then replaces any existing content of the file. Binary mode keeps
// newlines as single bytes on every platform.
Result<void> saveTape(const std::filesystem::path& file, const Tape& tape) {
    const std::string text = writeTape(tape);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return Failure{"cannot write " + printable(file.string())};
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffer, so a write that fails only then, on a full disk for instance,
    // still shows in the test that follows.
    out.close();
    if (!out) return Failure{"writing " + printable(file.string()) + " failed"};
    return {};
}

// Checks kind and size first, then reads the file in one go and hands it to parseTape() with the
// path as the label.
Result<Tape> loadTape(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        return Failure{printable(file.string()) + ": not a file"};
    }
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxTapeBytes)
        return Failure{printable(file.string()) + ": too large for a tape"};
    std::ifstream in(file, std::ios::binary);
    if (!in) return Failure{"cannot read " + printable(file.string())};
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // Fewer bytes than the size measured above, as when the file shrank in between, set the fail
    // state and end up here.
    if (!in) return Failure{"reading " + printable(file.string()) + " failed"};
    return parseTape(text, file.string());
}

// Goes through the expected keys first, for changed and missing ones, then through the actual keys
// for extras; each pass is in key order.
std::vector<std::string> savedDifferences(const std::vector<PrefRow>& expected,
                                          const std::vector<PrefRow>& actual) {
    // The maps point into the two argument vectors and copy no values. Should a key occur twice in
    // a state, its last row counts.
    std::map<std::string, const PrefValue*> a, b;
    for (const PrefRow& r : expected) a[r.key] = &r.value;
    for (const PrefRow& r : actual) b[r.key] = &r.value;
    std::vector<std::string> out;
    for (const auto& [key, value] : a) {
        auto it = b.find(key);
        if (it == b.end()) {
            out.push_back(quotedText(key) + ": " + valueText(*value) + " expected, missing");
        } else if (*it->second != *value) {
            out.push_back(quotedText(key) + ": " + valueText(*value) + " expected, " +
                          valueText(*it->second));
        }
    }
    for (const auto& [key, value] : b) {
        if (!a.count(key)) out.push_back(quotedText(key) + ": not expected, " + valueText(*value));
    }
    return out;
}

// Must be called once before each frame. The counter plus one is the frame about to run: with
// frameCount() at 56, the touches marked 57 are applied, in tape order.
void TapePlayer::beforeFrame(World& world) {
    const std::uint64_t frame = world.frameCount() + 1;
    while (m_next < m_touches.size() && m_touches[m_next].frame <= frame) {
        // A touch whose frame has already gone by is stepped over without being applied, so it
        // cannot hold up those behind it.
        if (m_touches[m_next].frame == frame) Finger::apply(world, m_touches[m_next]);
        ++m_next;
    }
}

}  // namespace lw::bot
