/*
 * Keeps a flat list of project items in step with the project array, while subclasses supply the
 * items through addProjectItems. reload and clear reset the whole model; applyChanges turns a
 * commit into row removals and appends. The container is indexed twice: by position for the rows
 * and by project id for finding a project's rows.
 */
#include "playlists/projectitemmodel.h"

#include "model/project.h"
#include "model/showdatabaselayout.h"

#include "archive/databases.h"
#include "archive/objectiterator.h"
#include "archive/typediterator.h"
#include "utils/bitvector.h"

#include <QList>

ProjectItemModel::ProjectItemModel(QObject *parent) : QAbstractListModel(parent) {}

ProjectItemModel::~ProjectItemModel() = default;

int ProjectItemModel::rowCount(const QModelIndex &) const
{
    return int(m_entries.size());
}

QVariant ProjectItemModel::data(const QModelIndex &index, int role) const
{
    // Roles other than DisplayRole get nothing, so a completer on this model must be set to that
    // role; QCompleter's default is EditRole.
    if (!index.isValid() || index.row() < 0 || size_t(index.row()) >= m_entries.size() || role != Qt::DisplayRole)
        return QVariant();
    return m_entries[size_t(index.row())].name;
}

void ProjectItemModel::reload()
{
    beginResetModel();
    m_entries.clear();
    Archive::TypedIterator<Vesk::Project> projects(
        Archive::objectIterator(Vesk::ShowArray::Project, Archive::defaultDatabase()));
    while (projects.next())
        addProjectItems(*projects.current(), [this](const ItemEntry &entry) { m_entries.push_back(entry); });
    endResetModel();
}

void ProjectItemModel::clear()
{
    beginResetModel();
    m_entries.clear();
    endResetModel();
}

void ProjectItemModel::applyChanges(const Archive::ArrayChangeSignal &change)
{
    if (!change.changes)
        return;
    QList<qint32> removed;
    QList<Archive::ObjectPtr<>> added;
    QList<qint32> changedIds;
    QList<Archive::ObjectPtr<>> changed;
    for (const Archive::ArrayObjectChange &entry : *change.changes) {
        if (!entry.newVersion)
            removed.append(qint32(entry.objectId));
        else if (!entry.previousVersion)
            added.append(entry.newVersion);
        else {
            changedIds.append(qint32(entry.objectId));
            changed.append(entry.newVersion);
        }
    }
    removeProjects(removed);
    appendProjects(added);
    // Changed projects go last, after the added ones, so their rows end up at the very end of the
    // list.
    removeProjects(changedIds);
    appendProjects(changed);
}

void ProjectItemModel::removeProjects(const QList<qint32> &projectIds)
{
    if (projectIds.isEmpty() || m_entries.empty())
        return;
    // Rows are marked first and removed afterwards in ascending runs, since the hash index gives
    // them in no row order.
    bitvector rows(m_entries.size());
    const auto &byProject = m_entries.get<ByProject>();
    for (qint32 projectId : projectIds) {
        const auto range = byProject.equal_range(projectId);
        for (auto it = range.first; it != range.second; ++it)
            rows.set(size_t(m_entries.project<0>(it) - m_entries.begin()));
    }
    // Each run's rows are counted after the runs before it went.
    qint64 gone = 0;
    rows.forEachRun([&](uint64_t first, uint64_t last) {
        // Removing rows 1 to 2 and row 5: the first run takes two rows out, so the second is found
        // at 5 - 2 = 3.
        const int top = int(qint64(first) - gone);
        const int bottom = int(qint64(last) - gone);
        beginRemoveRows(QModelIndex(), top, bottom);
        m_entries.erase(m_entries.begin() + top, m_entries.begin() + bottom + 1);
        endRemoveRows();
        gone += qint64(last - first + 1);
    });
}

void ProjectItemModel::appendProjects(const QList<Archive::ObjectPtr<>> &projects)
{
    QList<ItemEntry> collected;
    for (const Archive::ObjectPtr<> &object : projects) {
        const Archive::ObjectPtr<Vesk::Project> project(object);
        if (project)
            addProjectItems(*project, [&collected](const ItemEntry &entry) { collected.append(entry); });
    }
    // The items are collected beforehand because beginInsertRows needs the final count, and an
    // empty range would be invalid there.
    if (collected.isEmpty())
        return;
    const int first = int(m_entries.size());
    beginInsertRows(QModelIndex(), first, first + collected.size() - 1);
    for (const ItemEntry &entry : collected)
        m_entries.push_back(entry);
    endInsertRows();
}
