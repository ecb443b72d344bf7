#pragma once

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>

#include <atomic>

// A TCP port that nothing listened on a moment ago, other than `other`; 0 when none was found.
// It lies below the system's ephemeral range (from 32768), so that no client connection of a test
// running beside this one takes it meanwhile, and each process starts at its own place in the
// range, so that two programs probing at once rarely meet. Use it for a server that the test
// starts at once.
inline quint16 freeLoopbackPort(quint16 other = 0)
{
    constexpr quint32 first = 20000;
    constexpr quint32 count = 12000;
    static std::atomic<quint32> next{quint32(quint64(QCoreApplication::applicationPid()) * 2654435761u % count)};
    for (int attempt = 0; attempt < 500; ++attempt) {
        const quint16 port = quint16(first + next.fetch_add(1) % count);
        if (port == other)
            continue;
        QTcpServer probe;
        if (probe.listen(QHostAddress::Any, port))
            return port;
    }
    return 0;
}
