/*
 * Translates keys to names and back through one table in which position i names the key of value
 * i. A key added to the enum therefore needs its name at the same position here.
 */
#include "platform/input/keys.h"

#include <array>
#include <cctype>

namespace lw {

namespace {

// clang-format off
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "None",
    "Space", "Escape", "Return", "Tab", "Backspace", "Delete", "Insert",
    "Left", "Right", "Up", "Down", "Home", "End", "PageUp", "PageDown",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};
// clang-format on

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // std::tolower is undefined for negative values, which a plain char can hold.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string_view keyName(Key key) {
    const auto i = static_cast<std::size_t>(key);
    // Values outside the table, Key::Count included, read as "None".
    return i < kNames.size() ? kNames[i] : std::string_view("None");
}

std::optional<Key> keyFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        // The name "None" is found too and gives Key::None, not an empty result.
        if (equalsIgnoringCase(kNames[i], name)) return static_cast<Key>(i);
    }
    return std::nullopt;
}

}  // namespace lw
