/*
 * Holds the column widths and the sort of the projects view in memory and streams them as one
 * record.
 */
#include "model/projectviewstate.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

namespace Vesk {

ProjectViewState::ProjectViewState() = default;
ProjectViewState::~ProjectViewState() = default;

quint32 ProjectViewState::typeId() const
{
    return TypeCode;
}

ProjectViewState *ProjectViewState::clone() const
{
    return new ProjectViewState(*this);
}

qint32 ProjectViewState::columnWidth(quint16 column) const
{
    const auto found = m_columnWidths.find(column);
    return found == m_columnWidths.end() ? -1 : found->second;
}

// A stored width of -1 reads back just like a column that has none.
void ProjectViewState::setColumnWidth(quint16 column, qint32 width)
{
    m_columnWidths[column] = width;
}

void ProjectViewState::save(OutStream &stream)
{
    Archive::writeElement(stream, m_columnWidths);
    stream << m_sortColumn << m_sortAscending;
}

// Must read in the order save() writes: widths, sort column, direction. A field added to one
// belongs at the same place in the other.
void ProjectViewState::load(InStream &stream)
{
    Archive::readElement(stream, m_columnWidths);
    stream >> m_sortColumn >> m_sortAscending;
}

} // namespace Vesk
