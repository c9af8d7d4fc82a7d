/*
 * Turns the result of opening the saved file into text for the log and the player: describe words
 * the problem, and message fits that wording into one sentence with the paths and the detail.
 */
#include "platform/storage/pref_open_report.h"

#include "platform/engine/printable.h"

namespace lw {

const char* describe(PrefFileProblem problem) {
    switch (problem) {
        case PrefFileProblem::None:
            return "usable";
        case PrefFileProblem::NotADatabase:
            return "not a database";
        case PrefFileProblem::Corrupt:
            return "damaged";
        case PrefFileProblem::UnknownFormat:
            return "not in a format this game knows";
        case PrefFileProblem::NewerVersion:
            return "written by a newer version of the game";
    }
    // Reached only by a value outside the enumerators; without a default case, a compiler can warn
    // when a new problem has no wording.
    return "?";
}

std::string PrefOpenReport::message() const {
    if (!problemFound()) {
        return printable((fresh ? "started a new saved file " : "opened the saved file ") +
                         file.string());
    }
    std::string line = "the saved file " + file.string() + " could not be used: it is " +
                       describe(problem) + " (" + detail + ")";
    if (!keptAs.empty()) line += "; it was kept as " + keptAs.string();
    if (fresh) line += " and a new one was started";
    return printable(line);
}

}  // namespace lw
