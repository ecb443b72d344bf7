#pragma once

#include "archive/objectbase.h"
#include "archive/objectptr.h"

#include <QDate>
#include <QDateTime>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QUuid>
#include <QVariant>

#include <type_traits>

class bitvector;
class DateTime;

// The writing half of the archive stream interface; see InStream. version() is the format version
// the file header records, fixed when the concrete stream is constructed. Stored classes always
// write their current layout.
class OutStream
{
public:
    static constexpr quint32 NullCode = 18;

    explicit OutStream(quint16 version) : m_version(version) {}
    OutStream(const OutStream &) = delete;
    OutStream &operator=(const OutStream &) = delete;

    virtual ~OutStream();
    virtual bool isValid() const = 0;
    virtual OutStream &writeDateTime(const DateTime &value);
    virtual OutStream &writeBitvector(const bitvector &value);
    virtual OutStream &operator<<(const QStringList &value) = 0;
    virtual OutStream &operator<<(const QVariant &value) = 0;
    virtual OutStream &operator<<(const QSizeF &value) = 0;
    virtual OutStream &operator<<(const QSize &value) = 0;
    virtual OutStream &operator<<(const QRect &value) = 0;
    virtual OutStream &operator<<(const QTime &value) = 0;
    virtual OutStream &operator<<(const QDate &value) = 0;
    virtual OutStream &operator<<(const QDateTime &value) = 0;
    virtual OutStream &operator<<(const QUuid &value) = 0;
    virtual OutStream &operator<<(const QByteArray &value) = 0;
    virtual OutStream &operator<<(const QPointF &value) = 0;
    virtual OutStream &operator<<(const QPoint &value) = 0;
    virtual OutStream &operator<<(const QString &value) = 0;
    virtual OutStream &operator<<(const bool &value) = 0;
    virtual OutStream &operator<<(const double &value) = 0;
    virtual OutStream &operator<<(const float &value) = 0;
    virtual OutStream &operator<<(const quint8 &value) = 0;
    virtual OutStream &operator<<(const quint16 &value) = 0;
    virtual OutStream &operator<<(const quint32 &value) = 0;
    virtual OutStream &operator<<(const quint64 &value) = 0;
    virtual OutStream &operator<<(const qint8 &value) = 0;
    virtual OutStream &operator<<(const qint16 &value) = 0;
    virtual OutStream &operator<<(const qint32 &value) = 0;
    virtual OutStream &operator<<(const qint64 &value) = 0;
    // hasChildren only shapes the text form (a line break after the tag).
    virtual void writeOpeningTag(quint32 code, bool hasChildren) = 0;
    virtual void writeClosingTag(quint32 code) = 0;
    // Returns the number of bytes written.
    virtual qint64 writeRaw(const char *data, qint64 length) = 0;

    // The 64-bit integers of <cstdint> are long on this platform, not qint64.
    OutStream &operator<<(const long &value) { return *this << qint64(value); }
    OutStream &operator<<(const unsigned long &value) { return *this << quint64(value); }
    // A literal text is a QString, not a pointer (which would be taken as a bool).
    OutStream &operator<<(const char *value) { return *this << QString::fromUtf8(value); }

    quint16 version() const { return m_version; }

    // Writes a stored polymorphic object framed by its type code, or the null form (tag 18).
    template <typename T>
    void writeObject(T *object)
    {
        if (!object) {
            writeOpeningTag(NullCode, false);
            writeClosingTag(NullCode);
            return;
        }
        // save is not const in the stored classes' interface, but writes nothing into the object.
        auto *target = const_cast<std::remove_const_t<T> *>(object);
        const quint32 code = target->typeId();
        writeOpeningTag(code, true);
        target->save(*this);
        writeClosingTag(code);
    }

    template <typename T>
    void writeObject(const Archive::ObjectPtr<T> &object)
    {
        writeObject(object.get());
    }

private:
    quint16 m_version;
};
