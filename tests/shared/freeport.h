#pragma once

#include <QHostAddress>
#include <QTcpServer>

// A loopback TCP port that nothing listened on a moment ago (the system's choice), other than
// `other`; 0 when none was found. Another process may take it before the caller listens: use it
// for a server that the test starts at once.
inline quint16 freeLoopbackPort(quint16 other = 0)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, 0) && probe.serverPort() != other)
            return probe.serverPort();
    }
    return 0;
}
