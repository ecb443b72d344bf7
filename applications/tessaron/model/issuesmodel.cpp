/*
 * Turns the tracker's entries into list rows, each holding an object's tag and a target tag.
 * refresh() and clear() replace the rows inside a model reset, and data() answers the tag roles
 * from the row and the text roles by passing the object's tag to the tracker.
 */
#include "model/issuesmodel.h"

#include "model/abstractissuetracker.h"

namespace Vesk {

namespace {

// One unset part is enough: a tag with a database and an array but no object id counts as unset.
bool hasUnsetPart(const Archive::ObjectTag &tag)
{
    return tag.databaseId == -1 || tag.arrayId == Archive::NoArray || tag.objectId == Archive::NoObject;
}

} // namespace

IssuesModel::IssuesModel(AbstractIssueTracker *tracker) : QAbstractListModel(tracker), m_tracker(tracker) {}

int IssuesModel::rowCount(const QModelIndex &) const
{
    return int(m_rows.size());
}

QVariant IssuesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || size_t(index.row()) >= m_rows.size())
        return QVariant();
    const Row &row = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return m_tracker->issueEntry(row.object.arrayId, row.object.objectId).issues.join(QLatin1Char('\n'));
    case ObjectTagRole:
        return QVariant::fromValue(row.object);
    case NameRole:
        return m_tracker->issueEntry(row.object.arrayId, row.object.objectId).name;
    case TargetTagRole:
        return QVariant::fromValue(row.target);
    default:
        return QVariant();
    }
}

void IssuesModel::refresh()
{
    beginResetModel();
    m_rows.clear();
    for (const auto &entry : m_tracker->entries()) {
        const Archive::ObjectTag &target = entry.second.target;
        // An entry without a complete target gets its own object as target, so TargetTagRole falls
        // back to the object's tag.
        m_rows.push_back({entry.first, hasUnsetPart(target) ? entry.first : target});
    }
    endResetModel();
}

void IssuesModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

} // namespace Vesk
