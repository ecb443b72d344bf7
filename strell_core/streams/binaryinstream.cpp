/*
 * Decodes values one after another from bytes held in memory, whether they came from a file or
 * from the caller. Both ways of opening fill m_data and end in readHeader(), which leaves m_reader
 * at the first value. The stored values carry no names or types, so the caller must read them in
 * the order and with the types they were written. A read past the end is only noted in m_reader;
 * the tag methods turn that into an exception.
 */
#include "streams/binaryinstream.h"

#include "streams/binaryoutstream.h"
#include "streams/version_exception.h"

#include <stdexcept>

BinaryInStream::BinaryInStream() = default;

BinaryInStream::~BinaryInStream()
{
    close();
}

void BinaryInStream::open(const QString &path, quint16 maximumVersion, QByteArray *header)
{
    m_data = openAndReadAll(m_file, path);
    // Set so that isValid() goes by the state of m_file.
    m_inMemory = false;
    readHeader(maximumVersion, header);
}

void BinaryInStream::openData(const QByteArray &data, quint16 maximumVersion, QByteArray *header)
{
    // Lets go of a file opened earlier, which would otherwise stay open beside the memory data.
    close();
    m_data = data;
    m_inMemory = true;
    readHeader(maximumVersion, header);
}

// Reads the fields in the order BinaryOutStream::writeHeader() puts them: the format mark, a
// two-byte version, then the header block with its length in front.
void BinaryInStream::readHeader(quint16 maximumVersion, QByteArray *header)
{
    m_reader = ByteReader(m_data.constData(), m_data.size());

    if (m_reader.get<qint64>() != BinaryOutStream::Magic)
        throw std::runtime_error("Error file not in valid format");
    const quint16 fileVersion = m_reader.get<quint16>();
    const QByteArray block = m_reader.readByteArray();
    // One test covers the version and the block, since a failed read leaves the status set.
    if (!m_reader.isOk())
        throw std::runtime_error("Error reading file header");
    // The version and the header block are handed over before the age test, so a caller that
    // catches version_exception can still use both. With a maximum of 12, version 12 is accepted
    // and 13 throws.
    setVersion(fileVersion);
    if (header)
        *header = block;
    if (fileVersion > maximumVersion)
        throw version_exception("File version too new", maximumVersion, fileVersion, block);
}

void BinaryInStream::close()
{
    // The reader was built on a pointer into m_data, so it is reset before those bytes are
    // dropped.
    m_reader = ByteReader();
    m_data.clear();
    m_inMemory = false;
    m_file.close();
}

bool BinaryInStream::isValid() const
{
    // Data given in memory has no open file behind it, hence the flag. The result says nothing
    // about failed reads; isStatusOk() does.
    return m_inMemory || (m_file.isOpen() && m_file.isReadable());
}

InStream &BinaryInStream::operator>>(QStringList &value)
{
    value.clear();
    const quint32 count = m_reader.get<quint32>();
    // A string takes at least its four length bytes, so a count of 1000 with 100 bytes left cannot
    // be true and is refused before reserve() asks for memory. In 32 bits a count of 0x40000000
    // times 4 would wrap to 0, hence qint64.
    if (qint64(count) * 4 > m_reader.remaining()) {
        // The list stays empty and no exception is thrown here; the next tag read reports the
        // error.
        m_reader.markPastEnd();
        return *this;
    }
    value.reserve(int(count));
    for (quint32 i = 0; i < count; ++i)
        value.append(m_reader.readString());
    return *this;
}

InStream &BinaryInStream::operator>>(QVariant &value)
{
    value = m_reader.readVariant();
    // This status throws at once, unlike a read past the end, which waits for the next tag.
    if (m_reader.status() == ByteReader::Status::UnwritableValue)
        throw std::runtime_error("Error file not in valid format");
    return *this;
}

InStream &BinaryInStream::operator>>(QSizeF &value)
{
    const double width = m_reader.get<double>();
    const double height = m_reader.get<double>();
    value = QSizeF(width, height);
    return *this;
}

InStream &BinaryInStream::operator>>(QSize &value)
{
    const qint32 width = m_reader.get<qint32>();
    const qint32 height = m_reader.get<qint32>();
    value = QSize(width, height);
    return *this;
}

// The four numbers are edges, not a size. QRect counts its right edge as left + width - 1, so left
// 10 and width 5 are stored as 10 and 14; the two-corner constructor takes them back unchanged.
InStream &BinaryInStream::operator>>(QRect &value)
{
    const qint32 left = m_reader.get<qint32>();
    const qint32 top = m_reader.get<qint32>();
    const qint32 right = m_reader.get<qint32>();
    const qint32 bottom = m_reader.get<qint32>();
    value = QRect(QPoint(left, top), QPoint(right, bottom));
    return *this;
}

InStream &BinaryInStream::operator>>(QTime &value)
{
    const quint32 milliseconds = m_reader.get<quint32>();
    // 0xFFFFFFFF stands for a null time, while 0 is midnight and 3600000 is 01:00.
    value = milliseconds == 0xFFFFFFFF ? QTime() : QTime::fromMSecsSinceStartOfDay(int(milliseconds));
    return *this;
}

InStream &BinaryInStream::operator>>(QDate &value)
{
    // A null date needs no marker of its own: its day number lies outside QDate's range and turns
    // back into a null date here.
    value = QDate::fromJulianDay(m_reader.get<qint64>());
    return *this;
}

InStream &BinaryInStream::operator>>(QDateTime &value)
{
    value = m_reader.readDateTime();
    if (m_reader.status() == ByteReader::Status::UnwritableValue)
        throw std::runtime_error("Error file not in valid format");
    return *this;
}

InStream &BinaryInStream::operator>>(QUuid &value)
{
    // Zeroed first, so that no byte is unset if fewer than 16 can be read. fromRawData() does not
    // copy, which is fine because the array outlives the call.
    char bytes[16] = {};
    m_reader.readRaw(bytes, sizeof bytes);
    value = QUuid::fromRfc4122(QByteArray::fromRawData(bytes, sizeof bytes));
    return *this;
}

InStream &BinaryInStream::operator>>(QByteArray &value)
{
    value = m_reader.readByteArray();
    return *this;
}

InStream &BinaryInStream::operator>>(QPointF &value)
{
    const double x = m_reader.get<double>();
    const double y = m_reader.get<double>();
    value = QPointF(x, y);
    return *this;
}

InStream &BinaryInStream::operator>>(QPoint &value)
{
    const qint32 x = m_reader.get<qint32>();
    const qint32 y = m_reader.get<qint32>();
    value = QPoint(x, y);
    return *this;
}

InStream &BinaryInStream::operator>>(QString &value)
{
    value = m_reader.readString();
    return *this;
}

InStream &BinaryInStream::operator>>(bool &value)
{
    // Stored as one byte; a value other than 0 counts as true.
    value = m_reader.get<qint8>() != 0;
    return *this;
}

InStream &BinaryInStream::operator>>(double &value)
{
    value = m_reader.get<double>();
    return *this;
}

InStream &BinaryInStream::operator>>(float &value)
{
    // A float is stored as an eight-byte double. Reading four bytes here would put every later
    // value out of step.
    value = float(m_reader.get<double>());
    return *this;
}

InStream &BinaryInStream::operator>>(quint8 &value)
{
    value = m_reader.get<quint8>();
    return *this;
}

InStream &BinaryInStream::operator>>(quint16 &value)
{
    value = m_reader.get<quint16>();
    return *this;
}

InStream &BinaryInStream::operator>>(quint32 &value)
{
    value = m_reader.get<quint32>();
    return *this;
}

InStream &BinaryInStream::operator>>(quint64 &value)
{
    value = m_reader.get<quint64>();
    return *this;
}

InStream &BinaryInStream::operator>>(qint8 &value)
{
    value = m_reader.get<qint8>();
    return *this;
}

InStream &BinaryInStream::operator>>(qint16 &value)
{
    value = m_reader.get<qint16>();
    return *this;
}

InStream &BinaryInStream::operator>>(qint32 &value)
{
    value = m_reader.get<qint32>();
    return *this;
}

InStream &BinaryInStream::operator>>(qint64 &value)
{
    value = m_reader.get<qint64>();
    return *this;
}

void BinaryInStream::readOpeningTag(quint32 code)
{
    const quint16 stored = m_reader.get<quint16>();
    // Comes before the comparison, so that a tag missing at the end of the data is reported as a
    // read error and not as a wrong tag.
    if (!m_reader.isOk())
        throwReadError();
    // The stored tag has 16 bits, so a code above 65535 can never match.
    if (stored != code)
        throwTagMismatch(code);
}

// Nothing is stored for a closing tag, but a record that ran past the end of the file ends here
// instead of being taken with zeros for its missing values.
void BinaryInStream::readClosingTag(quint32)
{
    if (!m_reader.isOk())
        throwReadError();
}

qint64 BinaryInStream::readRaw(char *data, qint64 length)
{
    return m_reader.readRaw(data, length);
}

// Does not move the position, so a caller can choose the record type by the code and then let
// readOpeningTag() read the same tag.
quint16 BinaryInStream::peekTag()
{
    const quint16 code = m_reader.peek16();
    if (!m_reader.isOk())
        throwReadError();
    return code;
}

qint64 BinaryInStream::bytesAvailable() const
{
    return m_reader.remaining();
}
