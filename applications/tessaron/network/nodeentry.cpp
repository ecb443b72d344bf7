/*
 * Keeps one node's TCP connection and turns its byte stream into whole messages for the owning
 * NodeController. The connecting and connected flags in the node's record steer everything:
 * connectTo sets the first, onConnected swaps it for the second, and an error or resetConnection
 * clears both. The parent must be a NodeController for messages and connection losses to be passed
 * on.
 */
#include "network/nodeentry.h"

#include "network/nodecontroller.h"
#include "network/nodeframing.h"
#include "network/nodemessages.h"

#include <QTcpSocket>

NodeEntry::NodeEntry(QObject *parent)
    : QObject(parent)
    , m_socket(new QTcpSocket(this))
{
    connect(m_socket, &QTcpSocket::connected, this, &NodeEntry::onConnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &NodeEntry::onReadyRead);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &NodeEntry::onError);
}

bool NodeEntry::canTalk() const
{
    return !info.replyAddress.ip().isNull()
        && !(info.flags & (NodeInfo::flagOffSubnet | NodeInfo::flagWrongFirmware));
}

QHostAddress NodeEntry::peerAddress() const
{
    // A socket open to either protocol reports an IPv4 peer in its mapped IPv6 form.
    const QHostAddress address = m_socket->peerAddress();
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    return isIPv4 ? QHostAddress(ipv4) : address;
}

uint16_t NodeEntry::peerPort() const
{
    return m_socket->peerPort();
}

bool NodeEntry::isTcpReady() const
{
    return canTalk() && (info.flags & NodeInfo::flagConnected);
}

bool NodeEntry::isController() const
{
    return isControllerType(info.type);
}

void NodeEntry::connectTo(const QString &host, uint16_t port)
{
    if (info.flags & (NodeInfo::flagConnecting | NodeInfo::flagConnected))
        return;
    info.flags |= NodeInfo::flagConnecting;
    m_socket->bind(QHostAddress::Any, 0, QAbstractSocket::ReuseAddressHint);
    m_socket->connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void NodeEntry::resetConnection()
{
    // Cleared before the abort, so an error signalled meanwhile would not count as a lost
    // connection.
    info.flags &= ~(NodeInfo::flagConnecting | NodeInfo::flagConnected);
    m_socket->abort();
    m_framePosition = 0;
    m_frameBuffer.clear();
}

bool NodeEntry::send(const QByteArray &message)
{
    if (!(info.flags & NodeInfo::flagConnected))
        return false;
    // True means that Qt's write buffer took every byte, not that the node received them.
    return m_socket->write(message) == message.size();
}

void NodeEntry::flush()
{
    if (m_socket)
        m_socket->flush();
}

void NodeEntry::onConnected()
{
    info.flags &= ~NodeInfo::flagConnecting;
    info.flags |= NodeInfo::flagConnected;
    // A login belongs to one connection, so each new one starts without it.
    authState = 0;
    challenged = false;
    send((info.flags & NodeInfo::flagDirect) ? buildNodeInfoRequest() : buildStatusRequest());
}

void NodeEntry::onReadyRead()
{
    auto *controller = qobject_cast<NodeController *>(parent());
    while (m_socket->bytesAvailable() > 0) {
        const qint64 before = m_socket->bytesAvailable();
        // A message may span several calls: the position and buffer keep the partial frame. Null
        // with fewer bytes left means progress, so the loop goes on.
        const QByteArray *message = readNodeMessage(*m_socket, m_framePosition, m_frameBuffer);
        if (message && controller) {
            // A handler may reset this connection, which clears the buffer the message is in.
            const QByteArray copy = *message;
            controller->handleMessage(copy, *this);
        }
        else if (!message && m_socket->bytesAvailable() >= before)
            break; // nothing could be read
    }
}

void NodeEntry::onError(QAbstractSocket::SocketError)
{
    const bool wasConnected = info.flags & NodeInfo::flagConnected;
    // Cleared before the controller is told, so its handler already sees the node as unconnected.
    // A failed attempt ends here unreported, and connectTo can try again.
    info.flags &= ~(NodeInfo::flagConnecting | NodeInfo::flagConnected);
    // Whoever waits for an answer over this connection must hear that none can come.
    if (wasConnected) {
        if (auto *controller = qobject_cast<NodeController *>(parent()))
            controller->onConnectionLost(*this);
    }
}
