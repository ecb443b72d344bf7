/*
 * Stores a tab-bar state followed by a map from object id to plan view, and looks up or edits
 * single views in that map. Saving and loading both run the base class first, so the tabs come
 * before the views in the stream, and the two methods must keep the same field order.
 */
#include "lx_objects/abstractplanstate.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

AbstractPlanState::AbstractPlanState() = default;
AbstractPlanState::~AbstractPlanState() = default;

void AbstractPlanState::save(OutStream &stream)
{
    AbstractTabBarState::save(stream);
    stream.writeOpeningTag(Archive::StreamCode::Map, true);
    stream << quint32(m_views.size());
    for (auto &[id, view] : m_views) {
        // Ids travel as unsigned: -1 is written as 4294967295 and the cast in load turns it back.
        stream << quint32(id);
        Archive::writeRecord(stream, view);
    }
    stream.writeClosingTag(Archive::StreamCode::Map);
}

void AbstractPlanState::load(InStream &stream)
{
    AbstractTabBarState::load(stream);
    stream.readOpeningTag(Archive::StreamCode::Map);
    quint32 count = 0;
    stream >> count;
    stream.checkCount(count);
    m_views.clear();
    for (quint32 i = 0; i < count; ++i) {
        quint32 id = 0;
        stream >> id;
        PlanTransformData view;
        Archive::readRecord(stream, view);
        // An id that occurs twice keeps the view read last.
        m_views[qint32(id)] = view;
    }
    stream.readClosingTag(Archive::StreamCode::Map);
}

bool AbstractPlanState::findView(qint32 objectId, PlanTransformData &view) const
{
    const auto found = m_views.find(objectId);
    if (found == m_views.end())
        return false;
    view = found->second;
    return true;
}

void AbstractPlanState::setViewPosition(qint32 objectId, const QPointF &position)
{
    PlanTransformData &view = m_views[objectId];
    view.position = position;
    view.hasPosition = true;
}

void AbstractPlanState::setViewZoom(qint32 objectId, qint32 zoom)
{
    // Leaves hasPosition untouched, so zooming alone does not mark a position as saved.
    m_views[objectId].zoom = zoom;
}
