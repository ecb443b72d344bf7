#pragma once

#include "lx_objects/nodekey.h"

#include "utils/bitvector.h"

#include <QModelIndexList>

#include <optional>
#include <set>

struct NodeInfo;

// What the selected rows of the controller table add up to: the distinct controllers, the
// projects they belong to and how many rows still need a login. The tool bar's actions are
// decided from it alone, so two rows of one controller count as one controller.
class ProjectSelection
{
public:
    // Room for every project id the project array can hand out.
    static constexpr uint32_t projectIdCapacity = 224;

    ProjectSelection();

    void clear();
    // rows: one index per selected row of a ControllerModel (or a proxy over it).
    void collect(const QModelIndexList &rows);

    const std::set<NodeKey> &keys() const { return m_keys; }
    const bitvector &projectIds() const { return m_projectIds; }
    int rowCount() const { return m_rowCount; }
    int loginPendingCount() const { return m_loginPending; }
    // The one controller of the selection, when there is exactly one.
    std::optional<NodeKey> singleKey() const;

    bool canDelete(bool readOnly) const;
    bool canLogin(bool readOnly) const;
    // info: the node table's entry of singleKey(); an offline node has no reply address.
    bool canOpenWebInterface(bool readOnly, const NodeInfo &info) const;

private:
    std::set<NodeKey> m_keys;
    bitvector m_projectIds;
    int m_rowCount = 0;
    int m_loginPending = 0;
};
