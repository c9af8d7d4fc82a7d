#pragma once
// Where the player's saved file and diagnostic log live.

#include <filesystem>
#include <optional>
#include <string>

namespace lw {

// A usable folder, or one line saying why there is none.
struct DataDirResult {
    std::filesystem::path dir;
    std::string error;

    bool ok() const { return error.empty(); }
};

// Picks the folder without touching the disk: the override (the programs' --data-dir), else
// $XDG_DATA_HOME/longwatch, else $HOME/.local/share/longwatch. Unset, empty or relative
// environment values are skipped, as the base-directory convention asks.
DataDirResult chooseDataDir(const std::optional<std::filesystem::path>& override,
                            const char* xdgDataHome, const char* home);

// Creates `dir` when missing and checks that files can be created in it.
DataDirResult prepareDataDir(const std::filesystem::path& dir);

// chooseDataDir from the process environment, then prepareDataDir.
DataDirResult resolveDataDir(const std::optional<std::filesystem::path>& override = std::nullopt);

}  // namespace lw
