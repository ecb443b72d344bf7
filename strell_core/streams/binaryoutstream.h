#pragma once

#include "streams/outstream.h"

#include <QBuffer>
#include <QFile>

#include <memory>

// The binary form of OutStream: a fixed header (magic, format version, header block) and then the
// values and opening tags the stored classes write, encoded as Qt's data stream version 16 does
// (big-endian, floats as doubles). Values are encoded straight into a write buffer that goes to
// the file in large blocks.
//
// open() writes the header; close() writes what is buffered and reports a failed write with
// "Error writing to file". The destructor closes a stream that is still open but can only log a
// failure, so writers call close() themselves.
class BinaryOutStream final : public OutStream
{
public:
    static constexpr qint64 Magic = 0x5c5cff335c5c33ffLL;

    explicit BinaryOutStream(quint16 version);
    ~BinaryOutStream() override;

    // Creates or truncates the file and writes the header. A null header block is stored as
    // absent. Throws "Unable to open file" or "Error writing to file".
    void open(const QString &path, const QByteArray &header = QByteArray());
    // The same form written into memory: drag payloads and clipboard data.
    void openBuffer(const QByteArray &header = QByteArray());
    // Ends a buffer stream and hands over what was written.
    QByteArray takeBuffer();
    void close();

    using OutStream::operator<<;

    bool isValid() const override;
    OutStream &operator<<(const QStringList &value) override;
    OutStream &operator<<(const QVariant &value) override;
    OutStream &operator<<(const QSizeF &value) override;
    OutStream &operator<<(const QSize &value) override;
    OutStream &operator<<(const QRect &value) override;
    OutStream &operator<<(const QTime &value) override;
    OutStream &operator<<(const QDate &value) override;
    OutStream &operator<<(const QDateTime &value) override;
    OutStream &operator<<(const QUuid &value) override;
    OutStream &operator<<(const QByteArray &value) override;
    OutStream &operator<<(const QPointF &value) override;
    OutStream &operator<<(const QPoint &value) override;
    OutStream &operator<<(const QString &value) override;
    OutStream &operator<<(const bool &value) override;
    OutStream &operator<<(const double &value) override;
    OutStream &operator<<(const float &value) override;
    OutStream &operator<<(const quint8 &value) override;
    OutStream &operator<<(const quint16 &value) override;
    OutStream &operator<<(const quint32 &value) override;
    OutStream &operator<<(const quint64 &value) override;
    OutStream &operator<<(const qint8 &value) override;
    OutStream &operator<<(const qint16 &value) override;
    OutStream &operator<<(const qint32 &value) override;
    OutStream &operator<<(const qint64 &value) override;
    void writeOpeningTag(quint32 code, bool hasChildren) override;
    void writeClosingTag(quint32 code) override;
    qint64 writeRaw(const char *data, qint64 length) override;

private:
    template <typename T>
    void put(T value);
    void putDouble(double value);
    void putBytes(const char *data, qint64 length);
    void putString(const QString &value);
    void putByteArray(const QByteArray &value);
    void flushBuffer();
    void finish();

    void writeHeader(const QByteArray &header);

    QFile m_file;
    QBuffer m_memory;
    QIODevice *m_device = &m_file;
    std::unique_ptr<char[]> m_buffer;
    qint64 m_used = 0;
    bool m_failed = false;
};
