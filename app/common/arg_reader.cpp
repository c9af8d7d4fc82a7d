/*
 * Steps through the argument list with one index: next() takes an option and splits off an inline
 * value, then value() or noValue() settles what belongs to it, so next() must come first.
 */
#include "app/common/arg_reader.h"

#include "platform/engine/printable.h"

namespace lw {

bool ArgReader::next() {
    if (m_next >= m_args.size()) return false;
    m_name = m_args[m_next++];
    m_hasInline = false;
    m_inline.clear();
    // Only the first "=" splits, and only after "--": "--input=a=b" gives "--input" and "a=b".
    if (auto eq = m_name.find('='); m_name.rfind("--", 0) == 0 && eq != std::string::npos) {
        m_inline = m_name.substr(eq + 1);
        m_name = m_name.substr(0, eq);
        m_hasInline = true;
    }
    return true;
}

bool ArgReader::value(std::string& out, const char* missing) {
    if (m_hasInline) {
        out = m_inline;
    } else if (m_next < m_args.size()) {
        // Consumes the argument, so next() will not take it for an option.
        out = m_args[m_next++];
    } else {
        return fail(missing);
    }
    if (out.empty()) return fail(missing);
    return true;
}

bool ArgReader::noValue() {
    if (m_hasInline) return fail("takes no value");
    return true;
}

bool ArgReader::fail(const std::string& why) {
    // Arguments are bytes from outside: a newline or broken UTF-8 in one stays escaped.
    m_error = printable(m_name + ": " + why);
    return false;
}

}  // namespace lw
