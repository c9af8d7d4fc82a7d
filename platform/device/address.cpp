/*
 * An address is checked in two stages, and the first problem found is returned as text for a
 * message. The first stage walks the bytes and rejects those that may not appear. The second
 * splits what is left into scheme, authority and host, and can rely on plain ASCII by then. A
 * separate helper makes arbitrary text printable for log lines.
 */
#include "platform/device/address.h"

#include <cctype>
#include <cstdio>
#include <string_view>

namespace lw {

namespace {

constexpr std::size_t kMaxAddressLength = 4096;

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Unreserved and reserved characters of an address; everything else must be percent-encoded.
bool isAddressChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    // Unreserved marks, general delimiters, sub-delimiters and the percent sign.
    static constexpr std::string_view kOthers = "-._~:/?#[]@!$&'()*+,;=%";
    return kOthers.find(c) != std::string_view::npos;
}

std::string at(std::size_t index) {
    return " at " + std::to_string(index);
}

}  // namespace

std::optional<std::string> addressProblem(std::string_view address) {
    if (address.empty()) return "empty address";
    if (address.size() > kMaxAddressLength) {
        return "longer than " + std::to_string(kMaxAddressLength) + " characters";
    }
    for (std::size_t i = 0; i < address.size(); ++i) {
        const auto byte = static_cast<unsigned char>(address[i]);
        // The narrower tests come before the general one, so the message that quotes the character
        // itself only ever holds printable ASCII. Positions count from zero.
        if (byte < 0x20 || byte == 0x7f) return "control character" + at(i);
        if (byte == ' ') return "space" + at(i);
        if (byte >= 0x80) return "non-ASCII byte" + at(i) + " (must be percent-encoded)";
        if (!isAddressChar(address[i])) {
            return std::string("character '") + address[i] + "'" + at(i) +
                   " is not allowed in an address";
        }
        // The length is tested first so that neither digit is read past the end: in "a%4" the sign
        // is at 1, and 1 + 2 reaches the size of 3.
        if (address[i] == '%' &&
            (i + 2 >= address.size() || !isHex(address[i + 1]) || !isHex(address[i + 2]))) {
            return "'%' not followed by two hex digits" + at(i);
        }
    }

    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0) return "no scheme";
    std::string scheme;
    // Only the copy is lowered, so "HTTP" is accepted while the message below quotes the scheme as
    // it was written.
    for (char c : address.substr(0, colon)) {
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (scheme != "http" && scheme != "https") {
        return "scheme \"" + std::string(address.substr(0, colon)) + "\" is not http or https";
    }
    const std::string_view rest = address.substr(colon + 1);
    if (rest.substr(0, 2) != "//") return "no \"//\" after the scheme";

    const std::string_view afterSlashes = rest.substr(2);
    const std::string_view authority = afterSlashes.substr(0, afterSlashes.find_first_of("/?#"));
    // User information ends at the last '@', and the port is cut at the first colon after it: the
    // authority "u:p@h:80" gives "h:80" and then "h". A bracketed IPv6 host contains colons
    // itself, so it is left whole.
    std::string_view host = authority.substr(
        authority.rfind('@') == std::string_view::npos ? 0 : authority.rfind('@') + 1);
    if (!host.empty() && host.front() != '[') host = host.substr(0, host.find(':'));
    if (host.empty()) return "no host";
    return std::nullopt;
}

std::string printableForLog(std::string_view text, std::size_t limit) {
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Going through unsigned char keeps bytes from 0x80 up positive, so they format as two hex
        // digits.
        if (byte < 0x20 || byte >= 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
        // The length is tested after a whole character or escape has been added, so an escape is
        // never cut in the middle.
        if (out.size() >= limit) {
            out += "...";
            break;
        }
    }
    return out;
}

}  // namespace lw
