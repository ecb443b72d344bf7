/*
 * Reduces the selected table rows to distinct controller keys, a set of project ids and two row
 * counts, and answers from these which actions apply. Each collect starts from an empty summary,
 * so nothing carries over from an earlier selection.
 */
#include "controllers/projectselection.h"

#include "controllertable/controllermodel.h"
#include "network/nodeinfo.h"

ProjectSelection::ProjectSelection()
    : m_projectIds(projectIdCapacity)
{
}

void ProjectSelection::clear()
{
    m_keys.clear();
    m_projectIds = bitvector(projectIdCapacity);
    m_rowCount = 0;
    m_loginPending = 0;
}

void ProjectSelection::collect(const QModelIndexList &rows)
{
    clear();
    for (const QModelIndex &index : rows) {
        if (!index.isValid())
            continue;
        ++m_rowCount;
        const QString serial = index.data(ControllerModel::SerialRole).toString();
        if (!serial.isEmpty()) {
            const uint type = index.data(ControllerModel::NodeTypeRole).toUInt();
            // A row with an empty serial or a type above 255 adds no key, but it still counts as a
            // row.
            if (type <= 0xff)
                m_keys.insert(NodeKey(uint8_t(type), serial));
        }
        bool ok = false;
        const uint projectId = index.data(ControllerModel::ProjectIdRole).toUInt(&ok);
        // The bound keeps set() inside the bitvector: id 223 is recorded, 224 is skipped.
        if (ok && projectId < projectIdCapacity)
            m_projectIds.set(projectId);
        if (!index.data(ControllerModel::LoginSatisfiedRole).toBool())
            ++m_loginPending;
    }
}

std::optional<NodeKey> ProjectSelection::singleKey() const
{
    if (m_keys.size() != 1)
        return std::nullopt;
    return *m_keys.begin();
}

bool ProjectSelection::canDelete(bool readOnly) const
{
    return !readOnly && m_rowCount > 0;
}

bool ProjectSelection::canLogin(bool readOnly) const
{
    return !readOnly && m_keys.size() == 1 && m_loginPending == 1;
}

bool ProjectSelection::canOpenWebInterface(bool readOnly, const NodeInfo &info) const
{
    return !readOnly && m_keys.size() == 1 && !info.replyAddress.ip().isNull();
}
