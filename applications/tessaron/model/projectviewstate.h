#pragma once

#include "archive/objectbase.h"

#include <map>

namespace Vesk {

// The remembered state of the projects view: column widths and the sort. Object 1 of the
// user_interface_state array.
class ProjectViewState : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 353;

    ProjectViewState();
    ~ProjectViewState() override;

    void load(InStream &stream) override;
    void save(OutStream &stream) override;
    quint32 typeId() const override;
    ProjectViewState *clone() const override;

    // -1 for a column without a stored width.
    qint32 columnWidth(quint16 column) const;
    void setColumnWidth(quint16 column, qint32 width);
    const std::map<quint16, qint32> &columnWidths() const { return m_columnWidths; }
    // The remembered key of the sorted column (ControllerModel's column table).
    quint16 sortColumn() const { return m_sortColumn; }
    void setSortColumn(quint16 column) { m_sortColumn = column; }
    bool isSortAscending() const { return m_sortAscending; }
    void setSortAscending(bool ascending) { m_sortAscending = ascending; }

private:
    std::map<quint16, qint32> m_columnWidths;
    quint16 m_sortColumn = 1;
    bool m_sortAscending = true;
};

} // namespace Vesk
