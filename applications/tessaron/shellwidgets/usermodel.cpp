/*
 * Lists the users of one database as table rows and keeps them in step with its users array.
 * populate reads the array once through an iterator, and applyArrayChange later turns typed
 * changes into the untyped change set that the base class takes. Both name the rows with the same
 * nameFunction, so a row reads alike whichever way it came. m_populated makes populate and clear
 * harmless to repeat.
 */
#include "shellwidgets/usermodel.h"

#include "model/displaynames.h"
#include "model/showdatabaselayout.h"
#include "model/user.h"

#include "archive/objectaccess.h"
#include "archive/typediterator.h"

#include <QCoreApplication>

UserModel::UserModel(int databaseNumber, QObject *parent) : ArchiveObjectModel(parent), m_databaseNumber(databaseNumber)
{
}

UserModel::~UserModel() = default;

void UserModel::populate()
{
    if (m_populated)
        return;
    clearRows();
    QList<Row> rows;
    const NameFunction name = nameFunction();
    Archive::TypedIterator<Vesk::User> it(Archive::objectIterator(Vesk::ShowArray::User, m_databaseNumber));
    while (it.next()) {
        const Archive::ObjectId id = it.current().objectId();
        rows.append({id, name(id), it.current()});
    }
    appendObjects(rows);
    m_populated = true;
}

void UserModel::clear()
{
    if (!m_populated)
        return;
    clearRows();
    m_populated = false;
}

void UserModel::applyArrayChange(const TypedArrayChange<Vesk::User> &change)
{
    // Only users are in the lists, so an object of another class never becomes a row.
    auto users = std::make_shared<Archive::ArrayChangeSet>();
    // An entry is the id, the object after the change and the object before it: an added user has
    // no before, a removed one no after.
    for (const auto &added : change.added)
        users->insert({added.objectId(), added, {}});
    for (const auto &removed : change.removed)
        users->insert({removed.objectId(), {}, removed});
    for (const auto &[before, after] : change.changed)
        users->insert({after.objectId(), after, before});
    ArchiveObjectModel::applyArrayChange(Archive::ArrayChangeSignal(change.databaseId, change.arrayId, users),
                                         nameFunction());
}

int UserModel::columnCount(const QModelIndex &parent) const
{
    // The model is a flat table, so a valid parent, which is a row, has no columns beneath it.
    return parent.isValid() ? 0 : 2;
}

QVariant UserModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole && index.isValid() && index.column() == 1) {
        const Row *row = rowAt(index.row());
        // A row out of reach gives a null user, which shows as an empty cell.
        const Archive::ConstObjectPtr<Vesk::User> user(row ? row->object : Archive::ConstObjectPtr<>());
        return user ? VeskOperations::accessLevelName(user->accessLevel()) : QVariant();
    }
    if (role == Qt::DisplayRole && index.column() != 0)
        return QVariant();
    // The id role is asked of column 0, where the base keeps it, whichever column is shown.
    return ArchiveObjectModel::data(index.sibling(index.row(), 0), role);
}

QVariant UserModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 0:
        return QCoreApplication::translate("UserModel", "User");
    case 1:
        return QCoreApplication::translate("UserModel", "Access Level");
    default:
        return QVariant();
    }
}

ArchiveObjectModel::NameFunction UserModel::nameFunction() const
{
    // The number is copied so that the function does not depend on this model still existing when
    // it is called.
    const int database = m_databaseNumber;
    return [database](Archive::ObjectId id) { return Vesk::userName(qint32(id), database); };
}
