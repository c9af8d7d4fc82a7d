#pragma once
// The log lines a flush writes around its commit when the store lists what it saves
// (PrefOpenOptions::listSavedValues), so that what the game said it saved can be read back from
// its log (a crash leaves the log, and the lines tell what the file must hold):
//   prefs: saving 2 values: "Coins"=120 "Sfx"=0.5f "PlayerName"="Ann \"A\""
//   prefs: saved 2 values
// Ints are decimal, floats the shortest form that reads back the same with an f after it, keys and
// strings quoted with \\, \" and \xNN for every byte outside printable ASCII: one line, exact.
// Without the listing a flush writes only the second line.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/pref_file.h"

namespace lw {

inline constexpr std::string_view kSavingPrefix = "prefs: saving ";
inline constexpr std::string_view kSavedPrefix = "prefs: saved ";

std::string savingLine(std::span<const PrefWrite> writes);
std::string savedLine(std::size_t count);

// The rows of a saving line (from "prefs: saving" on), in its order; nothing when the line is not
// one or is malformed.
std::optional<std::vector<PrefRow>> parseSavingLine(std::string_view line);
// The count of a saved line; nothing when the line is not one.
std::optional<std::size_t> parseSavedLine(std::string_view line);

}  // namespace lw
