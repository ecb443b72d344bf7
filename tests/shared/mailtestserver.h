#pragma once

// A mail service on 127.0.0.1 for the tests of the mail sender and of what sends through it:
// a one-request-per-connection HTTP server that answers with a fixed status (or never, when
// silent) and keeps each request with its form parts, split by Python's email package, which
// shares nothing with the sender.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtDebug>

namespace MailTest {

struct FormPart
{
    QMap<QByteArray, QByteArray> headers; // lower-case names
    int headerCount = 0;
    QByteArray body;

    QByteArray name() const
    {
        const QByteArray disposition = headers.value("content-disposition");
        const int start = disposition.indexOf("name=\"") + 6;
        return disposition.mid(start, disposition.indexOf('"', start) - start);
    }
};

struct ReceivedRequest
{
    QByteArray method;
    QByteArray path;
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;
    QList<FormPart> parts;
};

// Splits a multipart/form-data body with Python's email package, which shares nothing with the
// sender: each part's raw headers in order and its body. A defect in the form fails the test.
inline QList<FormPart> parseForm(const QByteArray &contentType, const QByteArray &body)
{
    static const QString script = QStringLiteral(
        "import base64, json, sys\n"
        "from email import policy\n"
        "from email.parser import BytesParser\n"
        "data = sys.stdin.buffer.read()\n"
        "msg = BytesParser(policy=policy.compat32.clone(raise_on_defect=True)).parsebytes(data)\n"
        "if not msg.is_multipart() or msg.get_content_type() != 'multipart/form-data':\n"
        "    sys.exit('not a multipart form')\n"
        "b64 = lambda b: base64.b64encode(b).decode()\n"
        "raw = lambda v: v.encode('utf-8', 'surrogateescape')\n"
        "parts = [{'headers': [[k, b64(raw(v))] for k, v in p.raw_items()],\n"
        "          'body': b64(p.get_payload(decode=True))} for p in msg.get_payload()]\n"
        "print(json.dumps(parts))\n");
    QList<FormPart> parts;
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script});
    python.write("Content-Type: " + contentType + "\r\n\r\n" + body);
    python.closeWriteChannel();
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning() << "the form does not parse:" << python.readAllStandardError();
        return parts;
    }
    const QJsonArray list = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    for (const QJsonValue &entry : list) {
        FormPart part;
        for (const QJsonValue &header : entry.toObject().value(QStringLiteral("headers")).toArray()) {
            const QJsonArray pair = header.toArray();
            part.headers.insert(pair.at(0).toString().toLower().toUtf8(),
                                QByteArray::fromBase64(pair.at(1).toString().toLatin1()).trimmed());
            ++part.headerCount;
        }
        part.body = QByteArray::fromBase64(entry.toObject().value(QStringLiteral("body")).toString().toLatin1());
        parts.append(part);
    }
    return parts;
}

// A one-request-per-connection HTTP server on 127.0.0.1 that answers with a fixed status.
class TestHttpServer : public QObject
{
public:
    int status = 200;
    QByteArray answer = "{\"id\":\"<1@mg.example.org>\",\"message\":\"Queued. Thank you.\"}";
    QByteArray extraHeaders;
    // From 0 on, the answer echoes the request's headers instead, the Authorization header first
    // and behind this many dots, as some proxies and error pages do.
    int echoOffset = -1;
    // Takes requests and never answers: a service that hangs.
    bool silent = false;
    QList<ReceivedRequest> requests;
    // Connections the client closed or lost, for a test that waits until a request was dropped.
    int closedConnections = 0;

    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    quint16 port() const { return m_server.serverPort(); }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

    TestHttpServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
                connect(socket, &QTcpSocket::disconnected, this, [this] { ++closedConnections; });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

private:
    void onData(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const int headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        ReceivedRequest request;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> first = lines.first().trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const int length = request.headers.value("content-length").toInt();
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        const QByteArray headerBlock = buffer.left(headerEnd);
        m_buffers.remove(socket); // `buffer` goes with it
        request.parts = parseForm(request.headers.value("content-type"), request.body);
        requests.append(request);
        if (silent)
            return;

        const QByteArray body = echoOffset < 0 ? answer
                                               : QByteArray(echoOffset, '.') + "Authorization: "
                                                     + request.headers.value("authorization") + "\r\n"
                                                     + headerBlock;
        QByteArray response = "HTTP/1.1 " + QByteArray::number(status) + " Answer\r\n"
                              "Content-Type: application/json\r\nConnection: close\r\n"
                              + extraHeaders + "Content-Length: " + QByteArray::number(body.size())
                              + "\r\n\r\n" + body;
        socket->write(response);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

} // namespace MailTest
