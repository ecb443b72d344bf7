#pragma once

// Runs code that must end the program (a fatal error, a failed assertion) in a forked child and
// hands back how the child ended and what it wrote to the debugger output.

#include "platform/debuggeroutput.h"

#include <QByteArray>

#include <csignal>
#include <cstring>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace AbortingChild {

struct Outcome
{
    bool started = false;
    int status = 0;
    QByteArray output;

    bool aborted() const { return started && WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT; }
};

inline int &pipeWrite()
{
    static int fd = -1;
    return fd;
}

inline void toPipe(const char *text)
{
    const ssize_t ignored = ::write(pipeWrite(), text, std::strlen(text));
    (void)ignored;
}

inline Outcome run(const std::function<void()> &body)
{
    Outcome outcome;
    int fds[2];
    if (::pipe(fds) != 0)
        return outcome;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return outcome;
    }
    if (pid == 0) {
        ::close(fds[0]);
        pipeWrite() = fds[1];
        Platform::setDebuggerOutputSink(toPipe);
        body();
        ::_exit(0);
    }
    ::close(fds[1]);
    char buf[256];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        outcome.output.append(buf, int(n));
    ::close(fds[0]);
    outcome.started = ::waitpid(pid, &outcome.status, 0) == pid;
    return outcome;
}

} // namespace AbortingChild
