#pragma once
// What opening the saved file found, so that the game can tell the player about a lost file.

#include <filesystem>
#include <string>

namespace lw {

enum class PrefFileProblem {
    None,           // the file was used as it stood, or there was none yet
    NotADatabase,   // not an SQLite file at all
    Corrupt,        // an SQLite file that fails its integrity check
    UnknownFormat,  // a database, but not laid out as this game's saved file
    NewerVersion,   // written by a newer version of the game
};

const char* describe(PrefFileProblem problem);

struct PrefOpenReport {
    PrefFileProblem problem = PrefFileProblem::None;
    std::filesystem::path file;    // the store's file
    std::filesystem::path keptAs;  // where the unusable file was moved; empty when none was
    std::string detail;            // what was found, in SQLite's words or ours
    bool fresh = false;            // the store started with no values

    bool problemFound() const { return problem != PrefFileProblem::None; }
    // One line for the log and the player, e.g. "the saved file ... was kept as ...".
    std::string message() const;
};

}  // namespace lw
