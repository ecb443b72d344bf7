#pragma once

// Stored classes for the stream tests, registered under codes of their own (and two under codes
// that share the name "Vesk", to test that the text form tells them apart), and the catching of
// the streams' error texts.

#include "archive/objectbase.h"
#include "streams/archivedirectory.h"
#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/registry.h"

#include <QString>

#include <memory>
#include <stdexcept>

namespace StreamTest {

constexpr quint32 RecordCode = 60010;
constexpr quint32 ObjectCode = 60011;
constexpr quint32 SharedNameFirstCode = 350;
constexpr quint32 SharedNameSecondCode = 351;
constexpr quint32 DirectoryCode = 404;

// The text of the Exception that f throws, "<no exception>" when it throws none.
template <typename Exception = std::exception, typename F>
QString errorOf(F &&f)
{
    try {
        f();
    } catch (const Exception &error) {
        return QString::fromLatin1(error.what());
    }
    return QStringLiteral("<no exception>");
}

// A value record: framed by its code wherever it is stored.
struct Record
{
    static quint32 typeId() { return RecordCode; }
    qint32 number = 0;
    QString text;

    void save(OutStream &out) { out << number << text; }
    void load(InStream &in) { in >> number >> text; }
    bool operator==(const Record &other) const { return number == other.number && text == other.text; }
    bool operator<(const Record &other) const { return number < other.number; }
};

// A stored object holding a nested stored object.
class Object : public Archive::ObjectBase
{
public:
    Object() = default;
    Object(const QString &name, qint32 value) : name(name), value(value) {}
    Object(const Object &other) : Archive::ObjectBase(other), name(other.name), value(other.value)
    {
        if (other.child)
            child.reset(new Object(*other.child));
    }

    quint32 typeId() const override { return ObjectCode; }
    Object *clone() const override { return new Object(*this); }
    void save(OutStream &out) override
    {
        out << name << value;
        out.writeObject(child.get());
    }
    void load(InStream &in) override
    {
        in >> name >> value;
        in.readObject(child);
    }

    bool sameAs(const Object *other) const
    {
        if (!other || name != other->name || value != other->value)
            return false;
        return child ? child->sameAs(other->child.get()) : !other->child;
    }

    QString name;
    qint32 value = 0;
    std::unique_ptr<Object> child;
};

// Two classes registered under one name.
class FirstShared : public Archive::ObjectBase
{
public:
    quint32 typeId() const override { return SharedNameFirstCode; }
};
class SecondShared : public Archive::ObjectBase
{
public:
    quint32 typeId() const override { return SharedNameSecondCode; }
    void save(OutStream &out) override { out << marker; }
    void load(InStream &in) override { in >> marker; }
    quint16 marker = 0;
};

inline void registerClasses()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Archive::Registry::registerClass(Archive::Registry::Entry{RecordCode, QStringLiteral("StreamTestRecord")});
    Archive::Registry::registerClass<Object, Archive::ObjectBase>(ObjectCode, QStringLiteral("StreamTestObject"));
    Archive::Registry::registerFactory<FirstShared, Archive::ObjectBase>(SharedNameFirstCode);
    Archive::Registry::registerFactory<SecondShared, Archive::ObjectBase>(SharedNameSecondCode);
}

} // namespace StreamTest

template <>
struct ArchiveDirectoryCode<StreamTest::Object, 5>
{
    static constexpr quint32 value = StreamTest::DirectoryCode;
};

namespace StreamTest {
using TestDirectory = ArchiveDirectory<Object, 5>;

inline void registerDirectory()
{
    static bool registered = false;
    if (!registered) {
        registered = true;
        Archive::Registry::registerFactory<TestDirectory, Archive::ObjectBase>(DirectoryCode);
    }
}
} // namespace StreamTest
