#pragma once
// Runs a program without a shell and captures what it printed.

#include <string>
#include <vector>

namespace lw::test {

struct ProgramResult {
    int exitCode = -1;  // -1 when it could not start or did not exit normally
    std::string out;
    std::string err;
};

ProgramResult runProgram(const std::string& path, const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnv = {});

}  // namespace lw::test
