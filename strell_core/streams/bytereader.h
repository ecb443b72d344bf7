#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QtEndian>

#include <cstring>
#include <type_traits>

class QDateTime;

// Decodes Qt data stream values (format version 16, big-endian) from bytes held in memory.
//
// It behaves like QDataStream for well-formed input: a read past the end yields zero values and
// sets the status, which stays set. Unlike QDataStream it never allocates more than the remaining
// bytes can fill: a length or count larger than the data left is a read past the end. QVariant
// reading accepts the value types a stored file can carry and refuses the rest as corrupt.
class ByteReader
{
public:
    // UnwritableValue: a value Qt reads but cannot write back (a date-time whose time spec or
    // zone it does not know); the stream refuses the file's format.
    enum class Status { Ok, ReadPastEnd, ReadCorruptData, UnwritableValue };

    ByteReader() = default;
    ByteReader(const char *data, qint64 size) : m_data(data), m_size(size) {}

    Status status() const { return m_status; }
    bool isOk() const { return m_status == Status::Ok; }
    void setStatus(Status status)
    {
        if (m_status == Status::Ok)
            m_status = status;
    }

    // Ends reading: the position moves to the end and the status tells a read past the end.
    void markPastEnd()
    {
        setStatus(Status::ReadPastEnd);
        m_position = m_size;
    }

    qint64 position() const { return m_position; }
    qint64 remaining() const { return m_size - m_position; }
    bool atEnd() const { return m_position >= m_size; }

    // A big-endian integer or an IEEE 754 double.
    template <typename T>
    T get()
    {
        static_assert(std::is_arithmetic_v<T>, "numbers only");
        if (Q_UNLIKELY(remaining() < qint64(sizeof(T)))) {
            pastEnd();
            return T(0);
        }
        T value;
        if constexpr (std::is_floating_point_v<T>) {
            using Bits = std::conditional_t<sizeof(T) == 8, quint64, quint32>;
            const Bits bits = qFromBigEndian<Bits>(m_data + m_position);
            std::memcpy(&value, &bits, sizeof value);
        } else {
            value = qFromBigEndian<T>(m_data + m_position);
        }
        m_position += qint64(sizeof(T));
        return value;
    }

    // The next 16-bit value, left unread; 0 with the status set when fewer than 2 bytes remain.
    quint16 peek16()
    {
        if (remaining() < 2) {
            setStatus(Status::ReadPastEnd);
            return 0;
        }
        return qFromBigEndian<quint16>(m_data + m_position);
    }

    // Copies up to length bytes and returns how many were there; a short read sets the status.
    qint64 readRaw(char *target, qint64 length);

    QString readString();
    QByteArray readByteArray();
    QVariant readVariant();
    // Refuses, as UnwritableValue, a time spec other than Qt's four and a zone Qt does not know.
    QDateTime readDateTime();

private:
    void pastEnd() { markPastEnd(); }
    // A 32-bit count whose elements take at least elementSize bytes each; 0 with the status set
    // when they cannot fit in the rest.
    quint32 readCount(qint64 elementSize);
    QVariant readVariant(int depth);
    // Reads one value that QDataStream decodes itself, starting at the current position.
    template <typename T>
    void readWithDataStream(T &value);

    const char *m_data = nullptr;
    qint64 m_size = 0;
    qint64 m_position = 0;
    Status m_status = Status::Ok;
};
