/*
 * Decodes stored values by moving one position through bytes that the caller keeps in memory.
 * Strings, byte arrays and containers are decoded by hand, so that a length or count is compared
 * with the bytes left before anything is reserved for it. Other variant types go to QDataStream
 * once their type code has been accepted. The first failure stays in the status and most readers
 * then return a null or empty value, so callers need isOk() to tell a failure from stored
 * emptiness.
 */
#include "streams/bytereader.h"

#include <QBuffer>
#include <QDataStream>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QMetaType>
#include <QStringList>
#include <QTimeZone>

namespace {

// Nested variant containers deeper than this are taken as damage.
constexpr int MaximumVariantDepth = 64;
// Marks a null string or byte array; length 0 stands for an empty one.
constexpr quint32 NullLength = 0xFFFFFFFF;

// Stored value types whose Qt decoders allocate no more than the data they read. Types that hold
// element lists (polygons, gradients, pens) or decode images are not among them.
bool isPlainVariantType(int type)
{
    // Lists, maps and hashes are absent because readVariant() decodes them before it asks here. A
    // code that is not listed is refused as corrupt, so a new stored type must be added.
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QChar:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QBitArray:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
    case QMetaType::QUrl:
    case QMetaType::QLocale:
    case QMetaType::QRect:
    case QMetaType::QRectF:
    case QMetaType::QSize:
    case QMetaType::QSizeF:
    case QMetaType::QLine:
    case QMetaType::QLineF:
    case QMetaType::QPoint:
    case QMetaType::QPointF:
    case QMetaType::QUuid:
    case QMetaType::QRegularExpression:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::SChar:
    case QMetaType::QFont:
    case QMetaType::QColor:
    case QMetaType::QTransform:
    case QMetaType::QMatrix4x4:
    case QMetaType::QVector2D:
    case QMetaType::QVector3D:
    case QMetaType::QVector4D:
    case QMetaType::QQuaternion:
        return true;
    default:
        return false;
    }
}

} // namespace

// With length 10 and 4 bytes left, copies 4, returns 4 and sets the status; the rest of target
// stays untouched. A length of zero or less leaves the status alone.
qint64 ByteReader::readRaw(char *target, qint64 length)
{
    if (length <= 0)
        return 0;
    const qint64 available = qMin(length, remaining());
    // A default-constructed reader has a null data pointer, which memcpy must not be given.
    if (available > 0)
        std::memcpy(target, m_data + m_position, size_t(available));
    m_position += available;
    if (available < length)
        setStatus(Status::ReadPastEnd);
    return available;
}

// The 0 returned on failure makes the callers' loops end at once. For example, 3 elements of at
// least 5 bytes need 15, so with 14 left the count is refused.
quint32 ByteReader::readCount(qint64 elementSize)
{
    const quint32 count = get<quint32>();
    // The product needs 64 bits: 4294967295 elements of 9 bytes would wrap in 32 bits and could
    // pass.
    if (qint64(count) * elementSize > remaining()) {
        pastEnd();
        return 0;
    }
    return count;
}

QString ByteReader::readString()
{
    const quint32 bytes = get<quint32>();
    // This test must come before the one for odd lengths, since the null marker is itself odd.
    if (bytes == NullLength || !isOk())
        return QString();
    // The length counts bytes and each UTF-16 unit takes two, so an odd length cannot be valid.
    if (bytes & 1) {
        setStatus(Status::ReadCorruptData);
        return QString();
    }
    if (qint64(bytes) > remaining()) {
        pastEnd();
        return QString();
    }
    if (bytes == 0)
        return QString(QLatin1String(""));
    // The text starts uninitialized and the loop fills every unit: 6 bytes give 3 units, and the
    // bytes 00 41 become 0x0041.
    QString text(int(bytes / 2), Qt::Uninitialized);
    ushort *units = reinterpret_cast<ushort *>(text.data());
    const char *source = m_data + m_position;
    for (int i = 0; i < text.size(); ++i)
        units[i] = qFromBigEndian<quint16>(source + 2 * i);
    m_position += bytes;
    return text;
}

QByteArray ByteReader::readByteArray()
{
    const quint32 length = get<quint32>();
    if (length == NullLength || !isOk())
        return QByteArray();
    if (qint64(length) > remaining()) {
        pastEnd();
        return QByteArray();
    }
    // This constructor copies, so the result does not depend on the reader's memory staying alive.
    QByteArray bytes(m_data + m_position, int(length));
    m_position += length;
    return bytes;
}

// Defined in this source file, so only code here can instantiate it. The position advances by what
// Qt consumed, even when the value turns out to be corrupt.
template <typename T>
void ByteReader::readWithDataStream(T &value)
{
    if (!isOk())
        return;
    // Qt's decoder reads from a view of the remaining bytes; it cannot read beyond them.
    QByteArray view = QByteArray::fromRawData(m_data + m_position, int(qMin<qint64>(remaining(), INT_MAX)));
    QBuffer buffer(&view);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    // Qt_5_4 selects format version 16; another version could expect a different layout for the
    // same type.
    stream.setVersion(QDataStream::Qt_5_4);
    stream >> value;
    m_position += buffer.pos();
    switch (stream.status()) {
    case QDataStream::Ok:
        break;
    case QDataStream::ReadPastEnd:
        pastEnd();
        break;
    default:
        setStatus(Status::ReadCorruptData);
        break;
    }
}

// Checks twice: the kind byte before decoding, and the zone afterwards, because only the decoded
// value shows whether Qt knows it.
QDateTime ByteReader::readDateTime()
{
    // Qt's layout: the Julian day (8 bytes), the milliseconds (4), the kind of time (1), then an
    // offset or a zone. Qt keeps only two bits of that kind byte, so 7 or 0xff read as a time zone
    // with no zone, and writing that back dereferences null.
    constexpr qint64 SpecOffset = 12;
    // With 12 bytes or fewer there is no kind byte to look at, and the decoder reports the short
    // read.
    if (isOk() && remaining() > SpecOffset) {
        const qint8 spec = qint8(m_data[m_position + SpecOffset]);
        // As a signed byte 0xff is -1 and fails the lower bound, while 7 fails the upper one.
        if (spec < Qt::LocalTime || spec > Qt::TimeZone) {
            setStatus(Status::UnwritableValue);
            return QDateTime();
        }
    }
    QDateTime value;
    readWithDataStream(value);
    if (isOk() && value.timeSpec() == Qt::TimeZone && !value.timeZone().isValid())
        setStatus(Status::UnwritableValue);
    return isOk() ? value : QDateTime();
}

// The recursive overload can return a container filled only up to the failure; this one drops it.
QVariant ByteReader::readVariant()
{
    QVariant value = readVariant(0);
    return isOk() ? value : QVariant();
}

QVariant ByteReader::readVariant(int depth)
{
    if (depth > MaximumVariantDepth) {
        setStatus(Status::ReadCorruptData);
        return QVariant();
    }
    // Kept so that types left to Qt can be read again from their type code.
    const qint64 start = m_position;
    const quint32 type = get<quint32>();
    get<qint8>(); // the null flag
    if (!isOk())
        return QVariant();

    // The smallest stored forms: a string or byte array takes 4 bytes, a variant 5.
    switch (type) {
    // An invalid variant ends after its 5 bytes of type code and null flag.
    case QMetaType::UnknownType:
        return QVariant();
    case QMetaType::QVariantList: {
        QVariantList list;
        const quint32 count = readCount(5);
        for (quint32 i = 0; i < count && isOk(); ++i)
            list.append(readVariant(depth + 1));
        return list;
    }
    case QMetaType::QStringList: {
        QStringList list;
        const quint32 count = readCount(4);
        for (quint32 i = 0; i < count && isOk(); ++i)
            list.append(readString());
        return list;
    }
    case QMetaType::QByteArrayList: {
        QByteArrayList list;
        const quint32 count = readCount(4);
        for (quint32 i = 0; i < count && isOk(); ++i)
            list.append(readByteArray());
        return QVariant::fromValue(list);
    }
    case QMetaType::QVariantMap: {
        QVariantMap map;
        // An entry takes at least 9 bytes: 4 for the key and 5 for the value.
        const quint32 count = readCount(9);
        for (quint32 i = 0; i < count && isOk(); ++i) {
            // Read in its own statement because the evaluation order of function arguments is
            // unspecified, and the key is stored first. If a key repeats, the last value wins.
            const QString key = readString();
            map.insert(key, readVariant(depth + 1));
        }
        return map;
    }
    case QMetaType::QVariantHash: {
        QVariantHash hash;
        const quint32 count = readCount(9);
        for (quint32 i = 0; i < count && isOk(); ++i) {
            const QString key = readString();
            hash.insert(key, readVariant(depth + 1));
        }
        return hash;
    }
    default:
        break;
    }

    // Must come before the plain types, which also list QDateTime, or the checks on kind and zone
    // would be skipped.
    if (type == QMetaType::QDateTime) {
        const QDateTime dateTime = readDateTime();
        return isOk() ? QVariant(dateTime) : QVariant();
    }

    bool plain = isPlainVariantType(int(type));
    if (type == QMetaType::User) {
        // A type of the program's own, named; only types with registered stream operators load.
        const QByteArray name = readByteArray();
        const int userType = QMetaType::type(name.constData());
        // An unknown name gives 0 and a built-in one such as QPolygon a number below User, so a
        // name cannot bring in a type that the list leaves out.
        plain = isOk() && userType >= QMetaType::User;
    }
    if (!plain) {
        setStatus(Status::ReadCorruptData);
        return QVariant();
    }
    // Qt's decoder expects the type code, the null flag and any type name again, so reading
    // restarts there.
    m_position = start;
    QVariant value;
    readWithDataStream(value);
    return value;
}
