/*
 * Holds the rows in one container with two indexes, by position for the views and by unique object
 * id for incoming changes. applyArrayChange is the main path: it updates changed rows in place,
 * passes deleted ones to removeRows as a set of positions and created ones to appendObjects. Those
 * two announce their edits with the begin and end calls that views and proxies rely on.
 * indexOfObject walks down a chain of proxies to such a model and maps the row back up.
 */
#include "gui_kit/archiveobjectmodel.h"

#include <QAbstractProxyModel>
#include <QCoreApplication>
#include <QSet>

ArchiveObjectModel::ArchiveObjectModel(QObject *parent) : QAbstractListModel(parent) {}

ArchiveObjectModel::~ArchiveObjectModel() = default;

int ArchiveObjectModel::rowCount(const QModelIndex &) const
{
    return int(m_rows.size());
}

int ArchiveObjectModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant ArchiveObjectModel::data(const QModelIndex &index, int role) const
{
    const Row *row = rowAt(index.row());
    if (!index.isValid() || !row)
        return QVariant();
    if (role == Qt::DisplayRole && index.column() == 0)
        return row->name;
    if (role == ObjectIdRole)
        return uint(row->objectId);
    return QVariant();
}

QVariant ArchiveObjectModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return QCoreApplication::translate("ArchiveObjectModel", "Name");
    return QVariant();
}

QHash<int, QByteArray> ArchiveObjectModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(ObjectIdRole, QByteArrayLiteral("objectId"));
    return names;
}

void ArchiveObjectModel::appendObjects(const QList<Row> &rows)
{
    // Duplicates are dropped first so that the announced range is exactly what arrives.
    QList<Row> fresh;
    QSet<Archive::ObjectId> seen;
    const auto &byId = m_rows.get<ById>();
    for (const Row &row : rows) {
        if (byId.count(row.objectId) != 0 || seen.contains(row.objectId))
            continue;
        seen.insert(row.objectId);
        fresh.append(row);
    }
    if (fresh.isEmpty())
        return;
    // With 5 rows present and 2 fresh ones, rows 5 to 6 are announced.
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + fresh.size() - 1);
    m_rows.reserve(m_rows.size() + size_t(fresh.size()));
    for (const Row &row : qAsConst(fresh))
        m_rows.push_back(row);
    endInsertRows();
}

void ArchiveObjectModel::removeRows(const bitvector &rows)
{
    int removed = 0;
    const int count = rowCount();
    // The positions refer to the rows as they were before the call, so each run is moved up by the
    // number already removed. With rows 2, 3 and 6 set, the first run removes 2 to 3 and the
    // second removes row 4, where the old row 6 now stands.
    rows.forEachRun([&](uint64_t first, uint64_t last) {
        if (first >= uint64_t(count))
            return;
        // A run that reaches past the last row is cut there; one that starts past it was skipped
        // above.
        last = std::min<uint64_t>(last, uint64_t(count - 1));
        const int from = int(first) - removed;
        const int to = int(last) - removed;
        beginRemoveRows(QModelIndex(), from, to);
        m_rows.erase(m_rows.begin() + from, m_rows.begin() + to + 1);
        endRemoveRows();
        removed += to - from + 1;
    });
}

void ArchiveObjectModel::clearRows()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int ArchiveObjectModel::rowOfObject(Archive::ObjectId id) const
{
    const auto &byId = m_rows.get<ById>();
    const auto found = byId.find(id);
    if (found == byId.end())
        return -1;
    // Projecting the id index's iterator onto the positional index gives the row number without a
    // search through the rows.
    return int(m_rows.project<0>(found) - m_rows.begin());
}

const ArchiveObjectModel::Row *ArchiveObjectModel::rowAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    return &m_rows[size_t(row)];
}

void ArchiveObjectModel::replaceRow(int row, const QString &name, const Archive::ConstObjectPtr<> &object)
{
    if (row < 0 || row >= rowCount())
        return;
    // Elements of the container are changed through modify so that its indexes stay in order. The
    // id must stay as it is: a clash with another row's id would make modify erase the row.
    m_rows.modify(m_rows.begin() + row, [&](Row &r) {
        r.name = name;
        r.object = object;
    });
}

// An entry with both versions is a change, one without a new version a deletion, and one with a
// new version alone a creation.
void ArchiveObjectModel::applyArrayChange(const Archive::ArrayChangeSignal &change, const NameFunction &name,
                                          const ChangeFilter &filter)
{
    if (!change.changes)
        return;
    for (const Archive::ArrayObjectChange &entry : *change.changes) {
        if (!entry.newVersion || !entry.previousVersion)
            continue;
        const int row = rowOfObject(entry.objectId);
        if (row < 0)
            continue;
        // The row takes the new name and version even when the filter then declines the
        // notification.
        m_rows.modify(m_rows.begin() + row, [&](Row &r) {
            r.name = name(entry.objectId);
            r.object = entry.newVersion;
        });
        if (!filter || filter(entry))
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1), {});
    }
    // All positions are gathered before anything is removed, so they share one numbering.
    bitvector removed{uint64_t(rowCount())};
    for (const Archive::ArrayObjectChange &entry : *change.changes) {
        if (entry.newVersion)
            continue;
        const int row = rowOfObject(entry.objectId);
        if (row >= 0)
            removed.set(size_t(row));
    }
    removeRows(removed);
    QList<Row> created;
    for (const Archive::ArrayObjectChange &entry : *change.changes)
        if (entry.newVersion && !entry.previousVersion)
            created.append({entry.objectId, name(entry.objectId), entry.newVersion});
    // Appending comes after the removal, so an id both deleted and created in one change is not
    // dropped as a duplicate of its old row.
    appendObjects(created);
}

void ArchiveObjectModel::refreshNames(const NameFunction &name)
{
    // Without rows the last index below would be row -1, which is invalid.
    if (m_rows.empty())
        return;
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it)
        m_rows.modify(it, [&](Row &r) { r.name = name(r.objectId); });
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DisplayRole});
}

QModelIndex indexOfObject(QAbstractItemModel *model, Archive::ObjectId id)
{
    if (auto *objects = qobject_cast<ArchiveObjectModel *>(model)) {
        const int row = objects->rowOfObject(id);
        return row < 0 ? QModelIndex() : objects->index(row, 0);
    }
    // Each proxy asks its source first, so the mapping back runs from the innermost model
    // outwards. A row that a proxy filters out ends as an invalid index, and so does a null model,
    // which fails both casts.
    if (auto *proxy = qobject_cast<QAbstractProxyModel *>(model)) {
        const QModelIndex source = indexOfObject(proxy->sourceModel(), id);
        return source.isValid() ? proxy->mapFromSource(source) : QModelIndex();
    }
    return QModelIndex();
}
