#pragma once

#include "archive/objectbase.h"
#include "archive/objectptr.h"
#include "streams/registry.h"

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
#include <QVector>

#include <climits>
#include <memory>
#include <type_traits>

class bitvector;
class DateTime;
class QFile;

// The reading half of the archive stream interface.
//
// A stored class reads its fields with the typed operators in the order it wrote them, framed by
// opening and closing tags that carry registered type codes (streams/registry.h). Two forms
// implement it, binary (BinaryInStream) and text (TextInStream); stored classes never know which
// one they read. version() is the file's format version, on which load code branches to read
// older layouts. The virtual operations keep the order that OutStream shares.
//
// Every failure is an exception (std::runtime_error with the stream's texts, version_exception
// for a file that is too new). A damaged stream never makes the reader crash or allocate beyond
// what the rest of the file can hold: readers of counts call checkCount() before they reserve.
class InStream
{
public:
    static constexpr quint16 NoVersion = 0xFFFF;
    static constexpr quint32 NullCode = 18;

    InStream() = default;
    InStream(const InStream &) = delete;
    InStream &operator=(const InStream &) = delete;

    virtual ~InStream();
    virtual bool isValid() const = 0;
    virtual InStream &readDateTime(DateTime &value);
    virtual InStream &readBitvector(bitvector &value);
    virtual InStream &operator>>(QStringList &value) = 0;
    virtual InStream &operator>>(QVariant &value) = 0;
    virtual InStream &operator>>(QSizeF &value) = 0;
    virtual InStream &operator>>(QSize &value) = 0;
    virtual InStream &operator>>(QRect &value) = 0;
    virtual InStream &operator>>(QTime &value) = 0;
    virtual InStream &operator>>(QDate &value) = 0;
    virtual InStream &operator>>(QDateTime &value) = 0;
    virtual InStream &operator>>(QUuid &value) = 0;
    virtual InStream &operator>>(QByteArray &value) = 0;
    virtual InStream &operator>>(QPointF &value) = 0;
    virtual InStream &operator>>(QPoint &value) = 0;
    virtual InStream &operator>>(QString &value) = 0;
    virtual InStream &operator>>(bool &value) = 0;
    virtual InStream &operator>>(double &value) = 0;
    virtual InStream &operator>>(float &value) = 0;
    virtual InStream &operator>>(quint8 &value) = 0;
    virtual InStream &operator>>(quint16 &value) = 0;
    virtual InStream &operator>>(quint32 &value) = 0;
    virtual InStream &operator>>(quint64 &value) = 0;
    virtual InStream &operator>>(qint8 &value) = 0;
    virtual InStream &operator>>(qint16 &value) = 0;
    virtual InStream &operator>>(qint32 &value) = 0;
    virtual InStream &operator>>(qint64 &value) = 0;
    // Throws "Tag mismatch when trying to read opening tag %1" when the stored tag is not code.
    virtual void readOpeningTag(quint32 code) = 0;
    virtual void readClosingTag(quint32 code) = 0;
    // Returns the number of bytes read.
    virtual qint64 readRaw(char *data, qint64 length) = 0;
    // The code of the next tag, which stays unread.
    virtual quint16 peekTag() = 0;

    // An upper bound of the values the rest of the stream can hold (every stored value takes at
    // least one byte or character).
    virtual qint64 bytesAvailable() const = 0;

    // The 64-bit integers of <cstdint> are long on this platform, not qint64.
    InStream &operator>>(long &value) { return readAs<qint64>(value); }
    InStream &operator>>(unsigned long &value) { return readAs<quint64>(value); }

    quint16 version() const { return m_version; }

    // Values the database reader hands to load code: index 0 the id of the object being read,
    // index 1 the id of its array. Unset indices read as an invalid QVariant.
    QVariant contextValue(int index) const;
    void setContextValue(int index, const QVariant &value);

    // Throws the stream's read error when count elements cannot be in the rest of the stream.
    void checkCount(quint64 count) const;
    // Throws the stream's read error ("Error reading from file"): for readers that find the
    // stored data damaged.
    [[noreturn]] void throwReadError() const;

    // Reads a stored polymorphic object (or the null form) and gives it to the holder, which
    // releases what it held. The object is made by the registry from its stored code; a code of
    // another family or class than the holder's is refused.
    template <typename T>
    void readObject(std::unique_ptr<T> &holder)
    {
        holder = readObjectAs<T>();
    }

    // Into a shared object pointer: the pointer releases its share and holds the new object.
    template <typename T>
    void readObject(Archive::ObjectPtr<T> &holder)
    {
        std::unique_ptr<std::remove_const_t<T>> object = readObjectAs<std::remove_const_t<T>>();
        if (object)
            holder.reset(object.release());
        else
            holder.reset();
    }

    // The stored object, or null for the null form.
    template <typename T>
    std::unique_ptr<T> readObjectAs();

protected:
    void setVersion(quint16 version) { m_version = version; }
    // Opens path in file, which stays open, and returns all its bytes. Throws the streams' texts
    // for a file that is missing or cannot be opened, and the read error for one that cannot be
    // read whole or is larger than maximumSize bytes (checked before anything is read).
    QByteArray openAndReadAll(QFile &file, const QString &path, qint64 maximumSize = qint64(INT_MAX) - 1) const;
    [[noreturn]] void throwTagMismatch(quint32 expectedCode) const;

private:
    template <typename Wide, typename Narrow>
    InStream &readAs(Narrow &value)
    {
        Wide wide = 0;
        *this >> wide;
        value = Narrow(wide);
        return *this;
    }

    void enterObject();
    void leaveObject() { --m_objectDepth; }
    [[noreturn]] void throwWrongType(quint32 code) const;

    quint16 m_version = NoVersion;
    QVector<QVariant> m_context;
    int m_objectDepth = 0;
};

namespace Archive {
// The base class through which the registry makes objects of T's family: ObjectBase for stored
// objects; a family of its own (play actions, skin properties, ballast data) specialises this.
template <typename T, typename = void>
struct StreamFamily
{
    using type = std::conditional_t<std::is_base_of_v<ObjectBase, T>, ObjectBase, T>;
};
} // namespace Archive

template <typename T>
std::unique_ptr<T> InStream::readObjectAs()
{
    using Family = typename Archive::StreamFamily<T>::type;
    const quint32 code = peekTag();
    if (code == NullCode) {
        readOpeningTag(NullCode);
        readClosingTag(NullCode);
        return nullptr;
    }
    std::unique_ptr<Family> made = Archive::Registry::makeAs<Family>(code);
    T *typed = dynamic_cast<T *>(made.get());
    if (!typed)
        throwWrongType(code);
    made.release();
    std::unique_ptr<T> object(typed);
    enterObject();
    struct DepthGuard
    {
        InStream *stream;
        ~DepthGuard() { stream->leaveObject(); }
    } guard{this};
    readOpeningTag(code);
    object->load(*this);
    readClosingTag(code);
    return object;
}
