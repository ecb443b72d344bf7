#pragma once

#include "streams/bytereader.h"
#include "streams/instream.h"

#include <QByteArray>
#include <QFile>

// The binary form of InStream; see BinaryOutStream for the layout. open() reads the whole file
// into memory and checks its header; the values are then decoded from memory.
//
// Like Qt's data stream, the typed operators do not check for errors: a read past the end yields
// zero values and sets the status, and the next tag read (opening, closing or peeked) throws
// "Error reading from file". Lengths and counts are checked against the bytes that remain.
class BinaryInStream final : public InStream
{
public:
    BinaryInStream();
    ~BinaryInStream() override;

    // Opens the file and reads its header; afterwards version() is the file's format version.
    // A file newer than maximumVersion throws version_exception. header, when given, receives the
    // header block (null when the file has none).
    void open(const QString &path, quint16 maximumVersion, QByteArray *header = nullptr);
    // The same for bytes held in memory (a drag payload); the stream keeps its own copy.
    void openData(const QByteArray &data, quint16 maximumVersion, QByteArray *header = nullptr);
    void close();

    using InStream::operator>>;

    bool isValid() const override;
    InStream &operator>>(QStringList &value) override;
    InStream &operator>>(QVariant &value) override;
    InStream &operator>>(QSizeF &value) override;
    InStream &operator>>(QSize &value) override;
    InStream &operator>>(QRect &value) override;
    InStream &operator>>(QTime &value) override;
    InStream &operator>>(QDate &value) override;
    InStream &operator>>(QDateTime &value) override;
    InStream &operator>>(QUuid &value) override;
    InStream &operator>>(QByteArray &value) override;
    InStream &operator>>(QPointF &value) override;
    InStream &operator>>(QPoint &value) override;
    InStream &operator>>(QString &value) override;
    InStream &operator>>(bool &value) override;
    InStream &operator>>(double &value) override;
    InStream &operator>>(float &value) override;
    InStream &operator>>(quint8 &value) override;
    InStream &operator>>(quint16 &value) override;
    InStream &operator>>(quint32 &value) override;
    InStream &operator>>(quint64 &value) override;
    InStream &operator>>(qint8 &value) override;
    InStream &operator>>(qint16 &value) override;
    InStream &operator>>(qint32 &value) override;
    InStream &operator>>(qint64 &value) override;
    void readOpeningTag(quint32 code) override;
    void readClosingTag(quint32 code) override;
    qint64 readRaw(char *data, qint64 length) override;
    quint16 peekTag() override;
    qint64 bytesAvailable() const override;

    // True while no read has gone past the end or met corrupt data.
    bool isStatusOk() const { return m_reader.isOk(); }

private:
    void readHeader(quint16 maximumVersion, QByteArray *header);

    QFile m_file;
    bool m_inMemory = false;
    QByteArray m_data;
    ByteReader m_reader;
};
