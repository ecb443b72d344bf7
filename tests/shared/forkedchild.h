#pragma once

// Runs code in a forked child that leaves with _exit: no destructors, no test framework, so
// whatever it locked or left half-written stays as a killed process would leave it.

#include <cstdio>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace ForkedChild {

// The child's wait status, or -1 when it could not be run.
inline int status(const std::function<void()> &body)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    return status;
}

// The exit code the child's body returns, or -1 when it did not exit normally.
inline int exitCode(const std::function<int()> &body)
{
    const int result = status([&body] { ::_exit(body()); });
    return result >= 0 && WIFEXITED(result) ? WEXITSTATUS(result) : -1;
}

} // namespace ForkedChild
