#pragma once
// Where the player's saved file and diagnostic log live.

#include <filesystem>
#include <optional>

#include "platform/engine/result.h"

namespace lw {

struct DataDirChoice {
    std::filesystem::path dir;
    // Where it came from, to name in errors: "--data-dir", "XDG_DATA_HOME" or "HOME".
    const char* source = "";
};

// Picks the folder without touching the disk: the override (the programs' --data-dir), else
// $XDG_DATA_HOME/longwatch, else $HOME/.local/share/longwatch. Unset, empty or relative
// environment values are skipped, as the base-directory convention asks.
Result<DataDirChoice> chooseDataDir(const std::optional<std::filesystem::path>& override,
                                    const char* xdgDataHome, const char* home);

// Creates `dir` when missing and checks that files can be created in it. Leaves no file behind,
// and clears probe files an earlier run left when it was killed. A folder that is only full (no
// space or quota left) passes, with a warning: the saved file in it can still be read.
Result<std::filesystem::path> prepareDataDir(const std::filesystem::path& dir);

// Whether an errno value says the disk or the quota is full, rather than that writing is refused.
bool isFullDisk(int error);

// chooseDataDir from the process environment, then prepareDataDir. Errors start with the source
// of the folder ("XDG_DATA_HOME: data directory ... is not writable: ...").
Result<std::filesystem::path> resolveDataDir(
    const std::optional<std::filesystem::path>& override = std::nullopt);

}  // namespace lw
