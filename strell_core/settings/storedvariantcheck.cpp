/*
 * Steps through a serialised QVariant without building its values and reports the first reason to
 * refuse it. One cursor, m_data with m_left bytes to go, is shared by the whole walk, and reads
 * are checked against m_left before it moves. variant reads a type number and passes it to value,
 * which skips a fixed size or goes back into variant for nested contents, a level deeper. A false
 * return ends the walk at once, with the reason left in m_problem. The stream version decides
 * field sizes and type numbers.
 */
#include "settings/storedvariantcheck.h"

#include <QMetaType>
#include <QtEndian>

namespace {

// The length QDataStream writes for a null string or byte array; no bytes follow it.
constexpr quint32 NullLength = 0xffffffffu;

// Good for one run, as the cursor, the entry total and the problem are not reset. It points into
// the caller's byte array without copying, so that array must outlive it.
class Walk
{
public:
    Walk(const QByteArray &value, QDataStream::Version version)
        : m_data(reinterpret_cast<const uchar *>(value.constData())), m_left(value.size()), m_version(version)
    {
    }

    QString run()
    {
        variant(0);
        return m_problem;
    }

private:
    // Keeps the first reason, the one nearest the damage, and returns false so that callers can
    // return its result directly.
    bool fail(const QString &problem)
    {
        if (m_problem.isEmpty())
            m_problem = problem;
        return false;
    }

    bool skip(qint64 bytes)
    {
        if (bytes > m_left)
            return fail(QStringLiteral("it ends inside a value"));
        m_data += bytes;
        m_left -= bytes;
        return true;
    }

    bool word(quint32 &result)
    {
        if (m_left < 4)
            return fail(QStringLiteral("it ends inside a value"));
        result = qFromBigEndian<quint32>(m_data);
        return skip(4);
    }

    // A count of entries, each at least entryBytes long in what remains.
    bool count(quint32 &result, qint64 entryBytes)
    {
        if (!word(result))
            return false;
        // The product is taken in 64 bits: 0x40000000 entries of 4 bytes need 4 GiB, which would
        // wrap to 0 in 32 bits and pass.
        if (qint64(result) * entryBytes > m_left)
            return fail(QStringLiteral("it claims %1 entries, more than its %2 remaining bytes hold").arg(result).arg(m_left));
        // The total runs over the whole value, not one list: two lists of 60,000 entries may each
        // fit, but together they make 120,000 and are refused.
        m_elements += result;
        if (m_elements > StoredVariantCheck::MaximumElements)
            return fail(QStringLiteral("it holds more than %1 entries").arg(StoredVariantCheck::MaximumElements));
        return true;
    }

    bool bytes()
    {
        quint32 length = 0;
        if (!word(length))
            return false;
        if (length == NullLength)
            return true;
        if (length > m_left)
            return fail(QStringLiteral("it claims %1 bytes, more than its %2 remaining").arg(length).arg(m_left));
        return skip(length);
    }

    bool string()
    {
        quint32 length = 0;
        if (!word(length))
            return false;
        // Tested before the parity check, since the null marker is itself an odd number.
        if (length == NullLength)
            return true;
        // Texts are stored as UTF-16, two bytes a unit.
        if (length % 2 != 0)
            return fail(QStringLiteral("a text of an odd number of bytes"));
        if (length > m_left)
            return fail(QStringLiteral("it claims a text of %1 bytes, more than its %2 remaining").arg(length).arg(m_left));
        return skip(length);
    }

    // From Qt 4.6 on, a stream writes floats in double precision unless told otherwise.
    int floatBytes() const { return m_version >= QDataStream::Qt_4_6 ? 8 : 4; }

    // The date, the time and its kind (local, UTC, offset, zone); streams of Qt 5.2 and later add
    // the offset or the zone after the kind.
    bool dateTime()
    {
        if (!skip(m_version >= QDataStream::Qt_5_0 ? 8 : 4) || !skip(4))
            return false;
        if (m_left < 1)
            return fail(QStringLiteral("it ends inside a value"));
        const int spec = qint8(*m_data);
        skip(1);
        // Kinds 0 and 1, local and UTC, have nothing after them. In a Qt 5.6 stream an offset adds
        // 4 bytes: 8 for the date, 4 for the time, 1 for the kind and 4 make 17.
        if (m_version < QDataStream::Qt_5_2 || spec < 2)
            return true;
        if (spec == 2)
            return skip(4);
        return fail(QStringLiteral("a date and time in a time zone, which is not read from the settings"));
    }

    // entryBytes is the least an entry can take, so count may refuse a claim before the loop
    // starts: 4 for a length or type word, 8 for a map's key length plus its value's type.
    bool list(int depth, bool (Walk::*entry)(int), qint64 entryBytes)
    {
        quint32 n = 0;
        if (!count(n, entryBytes))
            return false;
        for (quint32 i = 0; i < n; ++i) {
            if (!(this->*entry)(depth + 1))
                return false;
        }
        return true;
    }

    bool stringEntry(int) { return string(); }
    bool bytesEntry(int) { return bytes(); }
    bool variantEntry(int depth) { return variant(depth); }
    bool pairEntry(int depth) { return string() && variant(depth); }

    // Qt 4's numbering, which a stream before Qt 5 keeps.
    int typeOf(quint32 stored) const
    {
        if (m_version >= QDataStream::Qt_5_0)
            return int(stored);
        if (stored == 127)
            return QMetaType::User;
        if (stored >= 128)
            return int(stored - 97);
        if (stored == 75)
            return QMetaType::QSizePolicy;
        if (stored > 75 && stored <= 86)
            return int(stored - 1);
        return int(stored);
    }

    bool variant(int depth)
    {
        // Checked before anything is read, which also bounds this walk's own recursion. The
        // outermost value is at depth 0, so depth 32 still passes and 33 is refused.
        if (depth > StoredVariantCheck::MaximumDepth)
            return fail(QStringLiteral("it nests deeper than %1 levels").arg(StoredVariantCheck::MaximumDepth));
        quint32 stored = 0;
        if (!word(stored))
            return false;
        // From Qt 4.2 on, a one-byte null flag follows the type number.
        if (m_version >= QDataStream::Qt_4_2 && !skip(1))
            return false;
        const int type = typeOf(stored);
        // An invalid variant has no contents, but streams before Qt 5 still write a string after
        // it, which has to be stepped over to reach the next entry.
        if (type == QMetaType::UnknownType)
            return m_version >= QDataStream::Qt_5_0 || string();
        return value(type, depth);
    }

    bool value(int type, int depth)
    {
        switch (type) {
        case QMetaType::Bool:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return skip(1);
        case QMetaType::QChar:
        case QMetaType::Short:
        case QMetaType::UShort:
            return skip(2);
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::QTime:
            return skip(4);
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Double:
        case QMetaType::QSize:
        case QMetaType::QPoint:
            return skip(8);
        case QMetaType::Float:
            return skip(floatBytes());
        case QMetaType::QDate:
            return skip(m_version >= QDataStream::Qt_5_0 ? 8 : 4);
        case QMetaType::QRect:
        case QMetaType::QLine:
        case QMetaType::QSizeF:
        case QMetaType::QPointF:
        case QMetaType::QUuid:
            return skip(16);
        case QMetaType::QRectF:
        case QMetaType::QLineF:
            return skip(32);
        case QMetaType::QColor:
            // One byte for the colour model and five 16-bit components.
            return skip(m_version >= QDataStream::Qt_4_0 ? 11 : 4);
        case QMetaType::QVector2D:
            return skip(2 * floatBytes());
        case QMetaType::QVector3D:
            return skip(3 * floatBytes());
        case QMetaType::QVector4D:
        case QMetaType::QQuaternion:
            return skip(4 * floatBytes());
        case QMetaType::Nullptr:
            return true;
        case QMetaType::QDateTime:
            return dateTime();
        case QMetaType::QString:
        case QMetaType::QLocale:
            return string();
        case QMetaType::QUrl:
            return m_version >= QDataStream::Qt_4_4 ? string() : bytes();
        case QMetaType::QByteArray:
            return bytes();
        case QMetaType::QBitArray: {
            quint32 bits = 0;
            if (!word(bits))
                return false;
            // Bits are rounded up to whole bytes, so 9 bits take 2. The sum is in 64 bits, as the
            // largest count plus 7 would wrap in 32.
            return skip((qint64(bits) + 7) / 8);
        }
        // A variant directly inside another counts as a level, so a chain of them without any list
        // is bounded too.
        case QMetaType::QVariant:
            return variant(depth + 1);
        case QMetaType::QVariantList:
            return list(depth, &Walk::variantEntry, 4);
        case QMetaType::QStringList:
            return list(depth, &Walk::stringEntry, 4);
        case QMetaType::QByteArrayList:
            return list(depth, &Walk::bytesEntry, 4);
        case QMetaType::QVariantMap:
        case QMetaType::QVariantHash:
            return list(depth, &Walk::pairEntry, 8);
        case QMetaType::User: {
            // Qt's own types that Qt 4 did not number (QUuid) are stored by name.
            const QByteArray name = userTypeName();
            const int known = QMetaType::type(name.constData());
            // A name that resolves to a built-in type is walked as that type. Being below User, it
            // cannot lead back into this case.
            if (known != QMetaType::UnknownType && known < QMetaType::User)
                return value(known, depth);
            return fail(QStringLiteral("a value of the type %1, which is not read from the settings")
                            .arg(QString::fromLatin1(name.left(64))));
        }
        // The size of a type not listed above is unknown here, so the walk cannot step past it and
        // refuses the value.
        default: {
            const char *name = QMetaType::typeName(type);
            return fail(QStringLiteral("a value of the type %1, which is not read from the settings")
                            .arg(name ? QString::fromLatin1(name) : QString::number(type)));
        }
        }
    }

    QByteArray userTypeName()
    {
        quint32 length = 0;
        // The length is checked before the name is copied. If the length word itself is cut off,
        // word has already recorded that reason, and fail keeps it.
        if (!word(length) || length == NullLength || length > m_left || length > 256)
            return QByteArrayLiteral("(unnamed)");
        const QByteArray name(reinterpret_cast<const char *>(m_data), int(length));
        skip(length);
        return name;
    }

    const uchar *m_data;
    qint64 m_left;
    QDataStream::Version m_version;
    qint64 m_elements = 0;
    QString m_problem;
};

} // namespace

QString StoredVariantCheck::problem(const QByteArray &value, QDataStream::Version version)
{
    return Walk(value, version).run();
}
