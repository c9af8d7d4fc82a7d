#pragma once
// Text from outside (file and folder names, JSON keys and values, command-line arguments, SQLite's
// messages) made fit for one line of a log or an error: well-formed UTF-8 is kept as it is;
// control characters become \n, \r, \t or \xNN, and bytes that are not UTF-8 become \xNN. The
// result is printable ASCII plus well-formed UTF-8, so escaping it again changes nothing.

#include <string>
#include <string_view>

namespace lw {

std::string printable(std::string_view text);

}  // namespace lw
