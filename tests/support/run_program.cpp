/*
 * Starts a child with its output and error output on two pipes and gathers both as text. A
 * constructor that fails closes what it opened and leaves m_pid at -1. waitForOutput and wait both
 * draw from readSome, which appends to the shared result, so text read by one is still there for
 * the other. The child is reaped once, in wait or else in the destructor, and m_reaped then keeps
 * signals away from a process id the system may have reused.
 */
#include "tests/support/run_program.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

extern char** environ;

namespace lw::test {

namespace {

// An entry without "=" is returned whole, since find gives npos; a bare "NAME" therefore compares
// equal to an inherited "NAME=value".
std::string nameOf(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

}  // namespace

RunningProgram::RunningProgram(const std::string& path, const std::vector<std::string>& args,
                               const std::vector<std::string>& env) {
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0) return;
    if (pipe(errPipe) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);

    std::vector<std::string> argStore{path};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // Pointers are taken only once argStore is complete, as a later insertion could move the
    // strings. envStore follows the same order.
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const bool changed = std::any_of(env.begin(), env.end(), [&](const std::string& c) {
            return nameOf(c) == nameOf(entry);
        });
        // Inherited entries named in `env` are dropped here, and those with a value are added back
        // below. With A=0, B=2, C=3 inherited and `env` holding "A=1" and "B", the child gets C=3
        // and A=1.
        if (!changed) envStore.push_back(entry);
    }
    for (const std::string& c : env) {
        if (c.find('=') != std::string::npos) envStore.push_back(c);
    }
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write ends, or its reads would never see end of file after the
    // child exits.
    close(outPipe[1]);
    close(errPipe[1]);
    if (rc != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        return;
    }
    m_pid = pid;
    m_fds[0] = outPipe[0];
    m_fds[1] = errPipe[0];
}

RunningProgram::~RunningProgram() {
    if (started() && !m_reaped) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    closePipes();
}

void RunningProgram::closePipes() {
    for (int& fd : m_fds) {
        if (fd >= 0) close(fd);
        // Marking the slot -1 makes a second call harmless, as when the destructor runs after
        // wait.
        fd = -1;
    }
}

bool RunningProgram::readSome(std::chrono::steady_clock::time_point deadline) {
    if (m_fds[0] < 0 && m_fds[1] < 0) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Less than a whole millisecond left is truncated to 0 and counts as over.
    if (left.count() <= 0) return false;
    // poll ignores negative descriptors, so a stream that has already closed needs no special
    // case.
    std::array<pollfd, 2> fds{{{m_fds[0], POLLIN, 0}, {m_fds[1], POLLIN, 0}}};
    const int ready = poll(fds.data(), fds.size(), static_cast<int>(left.count()));
    // An interrupted poll returns true so that the caller tries again; the deadline still bounds
    // the retries.
    if (ready < 0) return errno == EINTR;
    char buf[4096];
    for (int i = 0; i < 2; ++i) {
        // A hang-up is read as well, because data may remain in the pipe; end of file then closes
        // that stream.
        if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        ssize_t n = read(fds[i].fd, buf, sizeof buf);
        if (n <= 0) {
            close(m_fds[i]);
            m_fds[i] = -1;
        } else {
            (i == 0 ? m_result.out : m_result.err).append(buf, static_cast<std::size_t>(n));
        }
    }
    return true;
}

bool RunningProgram::waitForOutput(std::string_view text, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Searches everything gathered so far, so text split over two reads is found, and text
        // that arrived earlier matches at once.
        if (m_result.out.find(text) != std::string::npos ||
            m_result.err.find(text) != std::string::npos)
            return true;
        if (!readSome(deadline)) return false;
    }
}

void RunningProgram::sendSignal(int signal) {
    if (started() && !m_reaped) kill(m_pid, signal);
}

ProgramResult RunningProgram::wait(int timeoutSeconds) {
    if (!started() || m_reaped) return m_result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (readSome(deadline)) {
    }
    // A pipe still open here means reading stopped before end of file on both.
    if (m_fds[0] >= 0 || m_fds[1] >= 0) {
        kill(m_pid, SIGKILL);
        m_result.timedOut = true;
        closePipes();
    }
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_reaped = true;
    // After a timeout exitCode stays -1 and signal stays 0, so the SIGKILL sent above is not
    // reported as the program's own end.
    if (WIFEXITED(status) && !m_result.timedOut) m_result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status) && !m_result.timedOut) m_result.signal = WTERMSIG(status);
    return m_result;
}

ProgramResult runProgram(const std::string& path, const std::vector<std::string>& args,
                         const std::vector<std::string>& env, int timeoutSeconds) {
    RunningProgram program(path, args, env);
    return program.wait(timeoutSeconds);
}

}  // namespace lw::test
