#pragma once

#include <QByteArray>

#include <cstdint>

class QIODevice;

// Finding node messages in what arrives from the network.

namespace NodeProtocol {
// A frame announcing this many bytes or more is dropped and the stream searched for the next magic.
constexpr int maxFrameLength = 10001;
} // namespace NodeProtocol

// Incremental framing of a TCP stream. The caller keeps position and buffer per connection and
// calls this while the device has bytes available. Returns the buffer when it holds a complete
// message, else null. Garbage is skipped byte by byte until the magic comes again; a frame whose
// length is below the header size or 10001 or more is dropped the same way.
const QByteArray *readNodeMessage(QIODevice &device, unsigned &position, QByteArray &buffer);

// Whether a received datagram is a node message: not empty, starting with the magic, a non-zero
// type and a length field equal to its size.
bool isNodeDatagram(const char *data, int64_t size);
