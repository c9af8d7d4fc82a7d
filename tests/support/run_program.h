#pragma once
// Runs a program without a shell and captures what it printed.

#include <string>
#include <vector>

namespace lw::test {

struct ProgramResult {
    int exitCode = -1;      // -1 when it could not start or did not exit normally
    bool timedOut = false;  // killed after the time it was given
    std::string out;
    std::string err;
};

// The program runs in this process's environment changed by `env`: "NAME=value" sets NAME (in
// place of the inherited value), a bare "NAME" removes it. A program still running after
// `timeoutSeconds` is killed.
ProgramResult runProgram(const std::string& path, const std::vector<std::string>& args,
                         const std::vector<std::string>& env = {}, int timeoutSeconds = 120);

}  // namespace lw::test
