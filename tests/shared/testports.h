#pragma once

#include <QString>
#include <QtGlobal>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Loopback ports of a test process that no other process of the machine uses: the ports of the
// simulated controllers (their node protocol, their announced ports) and the discovery port the
// program asks on. Each process takes a block of its own, held by a lock on a file in /tmp until
// it ends, so that two copies of the suite (or two checkouts) run side by side without hearing
// each other's controllers. port(n) is the block's n-th port; the discovery port is port(0).
namespace TestPorts {

constexpr int BlockSize = 500;
constexpr int FirstBlockPort = 21000;
constexpr int BlockCount = 23; // up to 32499, below the system's ephemeral ports

inline quint16 base()
{
    static const int first = [] {
        for (int block = 0; block < BlockCount; ++block) {
            const std::string path = "/tmp/strell-test-ports-" + std::to_string(block) + ".lock";
            // Opened for reading: a block file made by another user can be locked as well (and is
            // opened without O_CREAT, which a sticky /tmp refuses for another user's file). The
            // descriptor stays open, and locked, for the life of the process.
            int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0)
                continue;
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
                return FirstBlockPort + block * BlockSize;
            ::close(fd);
        }
        std::fprintf(stderr, "TestPorts: every block of test ports is taken\n");
        std::abort();
    }();
    return quint16(first);
}

inline quint16 port(int offset)
{
    Q_ASSERT(offset >= 0 && offset < BlockSize);
    return quint16(base() + offset);
}

inline QString text(int offset)
{
    return QString::number(port(offset));
}

inline quint16 discoveryPort()
{
    return port(0);
}

} // namespace TestPorts
