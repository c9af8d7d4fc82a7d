#pragma once
// Runs a program without a shell and captures what it printed: to the end (runProgram), or while
// it runs, so that a test can wait for a line and then signal it (RunningProgram).

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace lw::test {

struct ProgramResult {
    int exitCode = -1;      // -1 when it could not start or did not exit normally
    int signal = 0;         // the signal that ended it, 0 when it exited
    bool timedOut = false;  // killed after the time it was given
    std::string out;
    std::string err;
};

// The program runs in this process's environment changed by `env`: "NAME=value" sets NAME (in
// place of the inherited value), a bare "NAME" removes it.
class RunningProgram {
  public:
    RunningProgram(const std::string& path, const std::vector<std::string>& args,
                   const std::vector<std::string>& env = {});
    // A program still running is killed.
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    // Reads what the program prints until `text` shows on its output or its error output; false
    // when the program closed both first or the time ran out.
    bool waitForOutput(std::string_view text, std::chrono::milliseconds timeout);
    void sendSignal(int signal);
    // Reads to the end and reaps the program; one still running after `timeoutSeconds` is killed.
    ProgramResult wait(int timeoutSeconds = 120);

    const std::string& out() const { return m_result.out; }
    const std::string& err() const { return m_result.err; }

  private:
    // One round of reading; false when there is nothing left to read or the time is over.
    bool readSome(std::chrono::steady_clock::time_point deadline);
    void closePipes();

    pid_t m_pid = -1;
    int m_fds[2] = {-1, -1};  // the program's output and error output
    bool m_reaped = false;
    ProgramResult m_result;
};

// Runs to the end; a program still running after `timeoutSeconds` is killed.
ProgramResult runProgram(const std::string& path, const std::vector<std::string>& args,
                         const std::vector<std::string>& env = {}, int timeoutSeconds = 120);

}  // namespace lw::test
