/*
 * Turns stored panoramas into list rows of id, name and object pointer. reload replaces the rows
 * inside one model reset, while panoramasChanged patches them from a change set: changed rows
 * first, then removals, then additions at the end. Names come from nameOf, which gives an empty
 * string while the show database is closed.
 */
#include "panorama/panoramamodel.h"

#include "model/displaynames.h"
#include "model/panorama.h"
#include "model/showdatabaselayout.h"
#include "panorama/showdatabaseopen.h"

#include "archive/databases.h"
#include "archive/typediterator.h"

namespace {

QString nameOf(Archive::ObjectId id)
{
    return showDatabaseOpen() ? Vesk::panoramaName(qint32(id)) : QString();
}

} // namespace

PanoramaModel::PanoramaModel(QObject *parent) : ArchiveObjectModel(parent) {}

void PanoramaModel::reload()
{
    beginResetModel();
    {
        // Mutes this model's signals during the refill, so listeners see just the reset. The inner
        // scope must end before endResetModel, or its signal would be muted too.
        const QSignalBlocker blocker(this);
        clearRows();
        QList<Row> rows;
        if (showDatabaseOpen()) {
            Archive::TypedIterator<Vesk::Panorama> it(Archive::objectIterator(Vesk::ShowArray::Panorama, 0));
            while (it.next()) {
                const Archive::ObjectId id = it.current()->objectId();
                rows.append(Row{id, nameOf(id), Archive::ConstObjectPtr<>(it.current())});
            }
        }
        appendObjects(rows);
    }
    endResetModel();
}

void PanoramaModel::panoramasChanged(const TypedArrayChange<Vesk::Panorama> &change)
{
    for (const auto &changed : change.changed) {
        const Archive::ObjectId id = changed.second->objectId();
        const int row = rowOfObject(id);
        if (row < 0)
            continue;
        replaceRow(row, nameOf(id), Archive::ConstObjectPtr<>(changed.second));
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
    // Bits are row numbers, collected before anything is removed so that none of them shifts.
    bitvector removed{uint64_t(rowCount())};
    for (const auto &gone : change.removed) {
        const int row = rowOfObject(gone->objectId());
        if (row >= 0)
            removed.set(size_t(row));
    }
    if (removed.any())
        removeRows(removed);
    QList<Row> added;
    for (const auto &created : change.added)
        added.append(Row{created->objectId(), nameOf(created->objectId()), Archive::ConstObjectPtr<>(created)});
    if (!added.isEmpty())
        appendObjects(added);
}

void PanoramaModel::retranslate()
{
    refreshNames(nameOf);
}
