/*
 * Encodes values in big-endian order into a fixed buffer and passes full buffers on to a file or
 * to memory, whichever m_device points at. An opening call writes the header, the operators append
 * through the put methods, and close() or takeBuffer() sends what is left. A failed write in
 * between only sets m_failed; finish() turns it into an exception, so output counts as complete
 * only once that final call has returned. The layout has to match BinaryInStream value for value.
 */
#include "streams/binaryoutstream.h"

#include "utils/debugoutput.h"

#include <QDataStream>
#include <QtEndian>

#include <cstring>
#include <stdexcept>

namespace {
constexpr qint64 BufferSize = 64 * 1024;
// Written in place of a length for a null string or byte array, which keeps null apart from empty
// (length 0); a null time uses it too.
constexpr quint32 NullLength = 0xFFFFFFFF;

[[noreturn]] void throwWriteError()
{
    throw std::runtime_error("Error writing to file");
}

// Values without a fixed layout of their own go through Qt's encoder.
template <typename T>
QByteArray encodedByQt(const T &value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // Fixed so that the encoding does not change with the Qt release the program is built against.
    stream.setVersion(QDataStream::Qt_5_4);
    stream << value;
    return bytes;
}
} // namespace

BinaryOutStream::BinaryOutStream(quint16 version)
    : OutStream(version), m_buffer(new char[BufferSize])
{
}

BinaryOutStream::~BinaryOutStream()
{
    // An exception leaving a destructor would end the program, so here a failed write only reaches
    // the debug output. Callers that need to know must call close() themselves.
    try {
        close();
    } catch (const std::exception &error) {
        debugPrint("BinaryOutStream: %s when closed by its destructor\n", error.what());
    }
}

void BinaryOutStream::open(const QString &path, const QByteArray &header)
{
    m_file.setFileName(path);
    // Unbuffered because this class collects the bytes itself.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw std::runtime_error("Unable to open file");
    m_device = &m_file;
    writeHeader(header);
}

void BinaryOutStream::openBuffer(const QByteArray &header)
{
    // Finishes earlier output first, and throws if that output had failed.
    close();
    m_memory.setData(QByteArray());
    m_memory.open(QIODevice::WriteOnly);
    m_device = &m_memory;
    writeHeader(header);
}

QByteArray BinaryOutStream::takeBuffer()
{
    // Gives a null array when the stream is writing to a file or the memory buffer was already
    // closed or taken.
    if (m_device != &m_memory || !m_memory.isOpen())
        return QByteArray();
    // The last values may still be in m_buffer, so they have to be flushed before the data is
    // read.
    finish();
    QByteArray bytes = m_memory.data();
    m_memory.setData(QByteArray());
    m_device = &m_file;
    return bytes;
}

void BinaryOutStream::writeHeader(const QByteArray &header)
{
    m_used = 0;
    m_failed = false;
    put(Magic);
    put(version());
    putByteArray(header);
    // Flushed at once, so that a target that cannot be written is reported by the opening call and
    // not only at the end. With a null header this is 14 bytes: 8 for the mark, 2 for the version,
    // 4 for the length.
    flushBuffer();
    if (m_failed) {
        // Closed before throwing, so that a later close(), including the destructor's, has nothing
        // left to do.
        m_device->close();
        m_used = 0;
        m_failed = false;
        throwWriteError();
    }
}

void BinaryOutStream::close()
{
    if (!m_device->isOpen())
        return;
    finish();
}

void BinaryOutStream::finish()
{
    flushBuffer();
    // Kept in a local because the members are reset before the throw, which leaves the stream
    // ready to be opened again.
    bool failed = m_failed;
    if (m_device == &m_file) {
        if (!m_file.flush()) {
            debugPrint("BinaryOutStream file flush failed\n");
            failed = true;
        }
        m_file.close();
        // Asked after close(), since closing the file can fail as well.
        if (m_file.error() != QFileDevice::NoError)
            failed = true;
    } else {
        m_memory.close();
    }
    m_used = 0;
    m_failed = false;
    if (failed)
        throwWriteError();
}

bool BinaryOutStream::isValid() const
{
    return m_device->isOpen() && m_device->isWritable();
}

// The argument's type decides how many bytes are stored, which is why callers cast to exact
// widths. A value is not split between two flushes: at 65532 used bytes a 4-byte value just fits,
// while an 8-byte one causes a flush first.
template <typename T>
inline void BinaryOutStream::put(T value)
{
    if (Q_UNLIKELY(m_used + qint64(sizeof(T)) > BufferSize))
        flushBuffer();
    qToBigEndian(value, m_buffer.get() + m_used);
    m_used += qint64(sizeof(T));
}

inline void BinaryOutStream::putDouble(double value)
{
    quint64 bits;
    // Copies the bit pattern, so the value comes back exactly, including negative zero.
    std::memcpy(&bits, &value, sizeof bits);
    put(bits);
}

void BinaryOutStream::putBytes(const char *data, qint64 length)
{
    if (length <= 0)
        return;
    if (m_used + length > BufferSize) {
        // What is already buffered has to go out first to keep the order. With 60000 bytes used,
        // 10000 more are buffered after the flush, while 100000 go straight to the device.
        flushBuffer();
        if (length > BufferSize) {
            if (!m_failed && m_device->write(data, length) != length)
                m_failed = true;
            return;
        }
    }
    std::memcpy(m_buffer.get() + m_used, data, size_t(length));
    m_used += length;
}

void BinaryOutStream::putString(const QString &value)
{
    if (value.isNull()) {
        put(NullLength);
        return;
    }
    const qint64 bytes = qint64(value.size()) * 2;
    // The length counts bytes, not characters: "abc" stores 6. This call may flush, so the room
    // for the text is measured only afterwards.
    put(quint32(bytes));
    const ushort *units = value.utf16();
    // A string that fits whole is written with a single room check. A longer one, such as 40000
    // characters (80000 bytes), goes through put(), which flushes as needed; the bytes are the
    // same either way.
    if (m_used + bytes <= BufferSize) {
        char *target = m_buffer.get() + m_used;
        for (int i = 0; i < value.size(); ++i)
            qToBigEndian(quint16(units[i]), target + 2 * i);
        m_used += bytes;
        return;
    }
    for (int i = 0; i < value.size(); ++i)
        put(quint16(units[i]));
}

void BinaryOutStream::putByteArray(const QByteArray &value)
{
    if (value.isNull()) {
        put(NullLength);
        return;
    }
    put(quint32(value.size()));
    putBytes(value.constData(), value.size());
}

void BinaryOutStream::flushBuffer()
{
    if (m_used == 0)
        return;
    // After a failed write nothing more reaches the file; close() reports the failure.
    if (!m_failed && (!m_device->isOpen() || m_device->write(m_buffer.get(), m_used) != m_used))
        m_failed = true;
    // Emptied even after a failure, so that later values still find room in the buffer.
    m_used = 0;
}

OutStream &BinaryOutStream::operator<<(const QStringList &value)
{
    // The reader checks this count against four bytes per string, the least putString() writes.
    put(quint32(value.size()));
    for (const QString &text : value)
        putString(text);
    return *this;
}

OutStream &BinaryOutStream::operator<<(const QVariant &value)
{
    // No length is stored in front; the reader has to find the end from Qt's encoding itself.
    const QByteArray bytes = encodedByQt(value);
    putBytes(bytes.constData(), bytes.size());
    return *this;
}

OutStream &BinaryOutStream::operator<<(const QSizeF &value)
{
    putDouble(value.width());
    putDouble(value.height());
    return *this;
}

OutStream &BinaryOutStream::operator<<(const QSize &value)
{
    put(qint32(value.width()));
    put(qint32(value.height()));
    return *this;
}

OutStream &BinaryOutStream::operator<<(const QRect &value)
{
    put(qint32(value.left()));
    put(qint32(value.top()));
    put(qint32(value.right()));
    put(qint32(value.bottom()));
    return *this;
}

OutStream &BinaryOutStream::operator<<(const QTime &value)
{
    // The last millisecond of a day is 86399999, so a real time cannot be mistaken for the null
    // marker.
    put(value.isNull() ? NullLength : quint32(value.msecsSinceStartOfDay()));
    return *this;
}

OutStream &BinaryOutStream::operator<<(const QDate &value)
{
    put(qint64(value.toJulianDay()));
    return *this;
}

OutStream &BinaryOutStream::operator<<(const QDateTime &value)
{
    const QByteArray bytes = encodedByQt(value);
    putBytes(bytes.constData(), bytes.size());
    return *this;
}

OutStream &BinaryOutStream::operator<<(const QUuid &value)
{
    // Always 16 bytes, so no length is stored.
    const QByteArray bytes = value.toRfc4122();
    putBytes(bytes.constData(), bytes.size());
    return *this;
}

OutStream &BinaryOutStream::operator<<(const QByteArray &value)
{
    putByteArray(value);
    return *this;
}

OutStream &BinaryOutStream::operator<<(const QPointF &value)
{
    putDouble(value.x());
    putDouble(value.y());
    return *this;
}

OutStream &BinaryOutStream::operator<<(const QPoint &value)
{
    put(qint32(value.x()));
    put(qint32(value.y()));
    return *this;
}

OutStream &BinaryOutStream::operator<<(const QString &value)
{
    putString(value);
    return *this;
}

OutStream &BinaryOutStream::operator<<(const bool &value)
{
    put(qint8(value ? 1 : 0));
    return *this;
}

OutStream &BinaryOutStream::operator<<(const double &value)
{
    putDouble(value);
    return *this;
}

OutStream &BinaryOutStream::operator<<(const float &value)
{
    // Widening to double loses nothing, and the reader narrows it again.
    putDouble(double(value));
    return *this;
}

OutStream &BinaryOutStream::operator<<(const quint8 &value)
{
    put(value);
    return *this;
}

OutStream &BinaryOutStream::operator<<(const quint16 &value)
{
    put(value);
    return *this;
}

OutStream &BinaryOutStream::operator<<(const quint32 &value)
{
    put(value);
    return *this;
}

OutStream &BinaryOutStream::operator<<(const quint64 &value)
{
    put(value);
    return *this;
}

OutStream &BinaryOutStream::operator<<(const qint8 &value)
{
    put(value);
    return *this;
}

OutStream &BinaryOutStream::operator<<(const qint16 &value)
{
    put(value);
    return *this;
}

OutStream &BinaryOutStream::operator<<(const qint32 &value)
{
    put(value);
    return *this;
}

OutStream &BinaryOutStream::operator<<(const qint64 &value)
{
    put(value);
    return *this;
}

void BinaryOutStream::writeOpeningTag(quint32 code, bool)
{
    // Only the low 16 bits are stored, so codes have to stay below 65536. The flag has no effect
    // in this format.
    put(quint16(code));
}

// Stores nothing; the reader uses its matching call only to check for failed reads.
void BinaryOutStream::writeClosingTag(quint32)
{
}

qint64 BinaryOutStream::writeRaw(const char *data, qint64 length)
{
    if (length <= 0)
        return 0;
    putBytes(data, length);
    // Returning length may mean the bytes are only buffered; a failure when they are flushed later
    // shows at close(). The -1 can also stem from an earlier write.
    return m_failed ? -1 : length;
}
