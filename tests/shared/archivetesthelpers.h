#pragma once

// Stored classes, a layout and a scoped database shared by the object store's tests.

#include "archive/archive.h"

#include <QString>

namespace ArchiveTest {

class Item : public Archive::ObjectBase
{
public:
    Item() = default;
    explicit Item(int value) : value(value) {}
    quint32 typeId() const override { return 950; }
    Archive::ObjectBase *clone() const override { return new Item(*this); }
    int value = 0;
};

class OtherItem : public Archive::ObjectBase
{
public:
    quint32 typeId() const override { return 951; }
    Archive::ObjectBase *clone() const override { return new OtherItem(*this); }
};

// Array ids on purpose not in ascending order: walks over all arrays follow this order.
enum : Archive::ArrayId { Items = 3, Small = 1, Scratch = 6, Big = 0 };

inline const ArrayLayout *layout()
{
    static const ArrayLayout table[] = {
        {Items, ArrayLayout::BinaryForm, QStringLiteral("items"), 1000},
        {Small, ArrayLayout::BinaryForm, QStringLiteral("small"), 4},
        {Scratch, ArrayLayout::Transient, QStringLiteral("scratch"), 100},
        {Big, ArrayLayout::BinaryForm | 3, QStringLiteral("big"), 1000000},
        {-1, 0, QString(), 0},
    };
    return table;
}

inline DatabaseInfo info(qint32 delay = DatabaseInfo::Never, qint32 maximum = DatabaseInfo::Never)
{
    DatabaseInfo i;
    i.applicationName = QStringLiteral("Test");
    i.singleStreamFile = false;
    i.binary = true;
    i.binarySuffix = QStringLiteral("tolm");
    i.textSuffix = QStringLiteral("tolmt");
    i.indexFileName = QStringLiteral(".test_project");
    i.formatVersion = 275;
    i.autoSaveDelay = delay;
    i.maximumAutoSaveDelay = maximum;
    return i;
}

// Creates a database for one test and deletes it at the end of the scope.
class ScopedDatabase
{
public:
    explicit ScopedDatabase(const DatabaseInfo &i = info(), const ArrayLayout *l = layout(), int id = -1)
        : m_id(Archive::createDatabase(i, l, id))
    {
    }
    ~ScopedDatabase()
    {
        if (Archive::databaseExists(m_id))
            Archive::deleteDatabase(m_id);
    }
    ScopedDatabase(const ScopedDatabase &) = delete;
    ScopedDatabase &operator=(const ScopedDatabase &) = delete;

    int id() const { return m_id; }
    Archive::Database *operator->() const { return Archive::database(m_id); }

private:
    int m_id;
};

// Adds items with the given values in one committed transaction and returns their ids.
inline QList<Archive::ObjectId> addItems(int db, Archive::ArrayId array, const QList<int> &values)
{
    QList<Archive::ObjectId> ids;
    Archive::EditTransaction t(db);
    for (int v : values) {
        Archive::ObjectId id = Archive::NoObject;
        Archive::addObject(array, id, Archive::ObjectPtr<>(new Item(v)), db);
        ids << id;
    }
    t.commit();
    return ids;
}

inline int valueOf(const Archive::ObjectPtr<> &p)
{
    const Archive::ObjectPtr<Item> item = p;
    return item.isValid() ? item->value : -1;
}

// The error code an expression throws, -1 when it throws nothing.
template <typename F>
int errorCode(F &&f)
{
    try {
        f();
    } catch (const Archive::archive_exception &e) {
        return e.code();
    }
    return -1;
}

} // namespace ArchiveTest
