#pragma once
// Checks on an address before it is handed to the system opener. Only absolute http and https
// addresses made of the characters an address may contain are let through; the opener is started
// without a shell, so even the accepted ones reach it as one untouched argument.

#include <optional>
#include <string>
#include <string_view>

namespace lw {

// What is wrong with `address` ("scheme \"file\" is not http or https", "control character at 12",
// ...), or nothing when it may be opened.
std::optional<std::string> addressProblem(std::string_view address);

// `text` with control and non-ASCII bytes written as \xNN and cut to `limit` characters, for log
// lines about addresses that came from outside.
std::string printableForLog(std::string_view text, std::size_t limit = 160);

}  // namespace lw
