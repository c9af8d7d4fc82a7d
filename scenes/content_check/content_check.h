#pragma once
// The content checker: reads every content file the game ships, builds what it can from them, and
// checks what the game relies on beyond what each file's own loader checks (every sound the code
// plays is in the list, the wheel pays into the balances the scenes show, ...). It reports every
// problem it finds, not only the first, each as one line naming the file and the field:
//
//     content/sounds.json: sounds: no sound named "TypeSound" (the objective typewriter plays it)
//
// A file its loader refuses is one problem (the loader stops at the first fault of a file); the
// checks that need that file's data are then skipped, while the other files are still checked.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lw {

struct ContentProblem {
    std::string file;  // the file as the problem names it
    std::string line;  // the whole line: "file: field: what is wrong"
};

struct ContentCheckReport {
    std::vector<ContentProblem> problems;
    std::vector<std::string> filesRead;  // labels of the files that loaded
    int levelsBuilt = 0;                 // levels whose scene was built and checked
    bool ok() const { return problems.empty(); }
};

struct ContentCheckOptions {
    std::filesystem::path dir;
    // How problems name a file of the folder, given its path relative to it ("sounds.json");
    // the folder's path joined to it when empty.
    std::function<std::string(std::string_view relative)> label;
    // The levels whose scenes are built and checked, as (mode, zero-based index); every level
    // when empty. The others are only read.
    std::vector<std::pair<int, int>> build;
    // false: the level files are left alone (the briefings are checked all the same).
    bool levels = true;
};

ContentCheckReport checkContent(const ContentCheckOptions& options);

}  // namespace lw
