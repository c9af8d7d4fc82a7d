#pragma once
// Walks a program's arguments the way every Longwatch program takes them: `--name value` or
// `--name=value`, one error line naming the option when something is off.
//
//   ArgReader args(argv);
//   while (args.next()) {
//       if (args.is("--frames")) { if (!args.number(frames)) return args.error(); }
//       ...
//   }

#include <charconv>
#include <string>
#include <vector>

namespace lw {

// The whole text is a number of type T (no sign games, no trailing junk).
template <class T>
bool parseNumber(const std::string& text, T& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last;
}

class ArgReader {
  public:
    explicit ArgReader(const std::vector<std::string>& args) : m_args(args) {}

    // Moves to the next option; false when there are none left.
    bool next();
    // The current option's name, without an inline "=value".
    const std::string& name() const { return m_name; }
    bool is(const char* option) const { return m_name == option; }

    // The option's value, inline or the following argument. False (with the error set) when there
    // is none or it is empty.
    bool value(std::string& out, const char* missing = "needs a value");
    // A value that must be a number; `what` describes it in the error ("a whole number of frames").
    // `accept` may refuse values outside the option's range.
    template <class T, class Accept>
    bool number(T& out, const std::string& what, Accept accept) {
        std::string text;
        if (!value(text)) return false;
        if (!parseNumber(text, out) || !accept(out)) {
            return fail("expected " + what + ", got '" + text + "'");
        }
        return true;
    }
    template <class T>
    bool number(T& out, const std::string& what) {
        return number(out, what, [](const T&) { return true; });
    }
    // For switches: false (with the error set) when a value was given inline.
    bool noValue();

    // Records "<option>: <why>" as the error and returns false.
    bool fail(const std::string& why);
    bool unknown() { return fail("unknown option (see --help)"); }
    const std::string& error() const { return m_error; }

  private:
    const std::vector<std::string>& m_args;
    std::size_t m_next = 0;
    std::string m_name, m_inline, m_error;
    bool m_hasInline = false;
};

}  // namespace lw
