// The input is a TCP byte stream from a node: its first byte sets how many bytes arrive at a
// time (1 to 256), the rest is the stream. It is read as a node entry reads its socket, and
// every message the framing returns must be one whole frame.
#include "fuzzsupport.h"

#include "network/nodeframing.h"
#include "network/nodemessages.h"

#include <QIODevice>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// A sequential device that has only the bytes up to the current limit available.
class ArrivingBytes final : public QIODevice
{
public:
    ArrivingBytes(const char *data, qint64 size)
        : m_data(data)
        , m_size(size)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_limit - m_read + QIODevice::bytesAvailable(); }
    bool arrive(qint64 count)
    {
        if (m_limit >= m_size)
            return false;
        m_limit = std::min(m_size, m_limit + count);
        return true;
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = std::min(maxSize, m_limit - m_read);
        std::memcpy(data, m_data + m_read, size_t(count));
        m_read += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const char *m_data;
    qint64 m_size;
    qint64 m_limit = 0;
    qint64 m_read = 0;
};

void checkFrame(const QByteArray &message)
{
    const bool whole = message.size() >= NodeProtocol::headerSize && message.size() < NodeProtocol::maxFrameLength
        && std::equal(std::begin(NodeProtocol::magic), std::end(NodeProtocol::magic),
                      reinterpret_cast<const uint8_t *>(message.constData()))
        && NodeProtocol::messageLength(message) == message.size();
    if (!whole)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const qint64 step = qint64(data[0]) + 1;
    ArrivingBytes device(reinterpret_cast<const char *>(data) + 1, qint64(size) - 1);
    unsigned position = 0;
    QByteArray buffer;
    while (device.arrive(step)) {
        while (device.bytesAvailable() > 0) {
            const qint64 before = device.bytesAvailable();
            const QByteArray *message = readNodeMessage(device, position, buffer);
            if (message)
                checkFrame(*message);
            else if (device.bytesAvailable() >= before)
                break;
        }
    }
    return 0;
}
