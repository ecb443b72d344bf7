#pragma once

#include "network/nodeinfo.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QHostAddress>
#include <QObject>

class QTcpSocket;

// One node of the node controller's table, with its TCP connection.
class NodeEntry : public QObject
{
    Q_OBJECT

public:
    explicit NodeEntry(QObject *parent = nullptr);

    NodeInfo info;
    uint32_t multicastKey = 0;
    uint32_t authNonce = 0;
    uint32_t authState = 0;
    // Whether this TCP connection's challenge has arrived: its nonce is the one a digest needs.
    bool challenged = false;

    // Connects unless it is connecting or connected already.
    void connectTo(const QString &host, uint16_t port);
    void resetConnection();
    // Writes one message while connected; drops it otherwise.
    bool send(const QByteArray &message);
    // Writes what send buffered to the socket now, as far as it takes it without blocking.
    void flush();

    // Where the TCP connection leads; null while it is not connected.
    QHostAddress peerAddress() const;
    uint16_t peerPort() const;

    bool canTalk() const;
    bool isTcpReady() const;
    bool isController() const;

private:
    void onConnected();
    void onReadyRead();
    void onError(QAbstractSocket::SocketError error);

    QTcpSocket *m_socket = nullptr;
    unsigned m_framePosition = 0;
    QByteArray m_frameBuffer;
};
