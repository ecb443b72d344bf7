/*
 * Cuts node messages out of a TCP stream that may arrive in pieces, and checks single datagrams.
 * For a stream, the caller's position counts the bytes of the current frame taken so far and
 * decides where a call resumes: the magic below 4, the header below 12, then the body. The length
 * is read again from the buffered header whenever a call gets that far, so no further state is
 * kept.
 */
#include "network/nodeframing.h"

#include "network/nodemessages.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>

namespace {

constexpr unsigned magicSize = 4;
constexpr unsigned headerSize = NodeProtocol::headerSize;

void restartHunt(unsigned &position, QByteArray &buffer)
{
    position = 0;
    buffer.clear();
}

// Reads up to count bytes at the position, within what the device said it had.
void readInto(QIODevice &device, QByteArray &buffer, unsigned &position, unsigned count, qint64 &available)
{
    const qint64 wanted = std::min<qint64>(count, available);
    if (wanted <= 0)
        return;
    const qint64 got = device.read(buffer.data() + position, wanted);
    if (got <= 0) {
        // A failed or empty read ends the reading for this call; position stays, so the next call
        // resumes at the same byte.
        available = 0;
        return;
    }
    position += static_cast<unsigned>(got);
    available -= got;
}

} // namespace

const QByteArray *readNodeMessage(QIODevice &device, unsigned &position, QByteArray &buffer)
{
    qint64 available = device.bytesAvailable();

    while (position < magicSize && available > 0) {
        char byte = 0;
        if (!device.getChar(&byte))
            return nullptr;
        --available;
        if (static_cast<uint8_t>(byte) == NodeProtocol::magic[position]) {
            ++position;
        } else {
            restartHunt(position, buffer); // the byte is dropped, not tried as a first magic byte
        }
    }
    if (position < magicSize)
        return nullptr;
    if (position == magicSize) {
        // The magic was matched byte by byte without being stored. It is put back here so that the
        // header offsets hold and the caller gets the whole message.
        buffer.resize(headerSize);
        std::copy(std::begin(NodeProtocol::magic), std::end(NodeProtocol::magic), buffer.begin());
    }

    if (position < headerSize)
        readInto(device, buffer, position, headerSize - position, available);
    if (position < headerSize)
        return nullptr;

    // The length counts the header: 12 is a message without a body, complete at once, and 10000 is
    // the largest accepted.
    const unsigned length = qFromBigEndian<quint16>(buffer.constData() + 6);
    if (length < headerSize || length >= unsigned(NodeProtocol::maxFrameLength)) {
        restartHunt(position, buffer);
        return nullptr;
    }
    if (position < length) {
        buffer.resize(static_cast<int>(length));
        readInto(device, buffer, position, length - position, available);
    }
    if (position != length)
        return nullptr;
    // Only the position is reset. The buffer still holds the message, which the caller must use
    // before the next frame overwrites it.
    position = 0;
    return &buffer;
}

bool isNodeDatagram(const char *data, int64_t size)
{
    if (!data || size < NodeProtocol::headerSize)
        return false;
    if (!std::equal(std::begin(NodeProtocol::magic), std::end(NodeProtocol::magic),
                    reinterpret_cast<const uint8_t *>(data)))
        return false;
    const uint16_t type = qFromBigEndian<quint16>(data + 8);
    const uint16_t length = qFromBigEndian<quint16>(data + 6);
    return type != 0 && length == size;
}
