/*
 * Keeps an ordered row of object ids and the id of the current one, stores both, and edits them
 * together. The current tab is held by id and not by position, so edits that shift or reorder the
 * row need no correction unless the current tab itself goes away. Saving writes the row first and
 * the current id after it, and loading reads them back in that order.
 */
#include "lx_objects/abstracttabbarstate.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

#include <utility>

AbstractTabBarState::AbstractTabBarState() = default;
AbstractTabBarState::~AbstractTabBarState() = default;

void AbstractTabBarState::save(OutStream &stream)
{
    stream.writeOpeningTag(Archive::StreamCode::Vector, true);
    stream << quint32(m_tabs.size());
    for (qint32 id : m_tabs)
        stream << quint32(id);
    stream.writeClosingTag(Archive::StreamCode::Vector);
    // No current tab, -1, is stored as 4294967295 and becomes -1 again through the cast in load.
    stream << quint32(m_currentTab);
}

void AbstractTabBarState::load(InStream &stream)
{
    stream.readOpeningTag(Archive::StreamCode::Vector);
    quint32 count = 0;
    stream >> count;
    // The count comes from the stream, so it is checked before it sizes the vector and drives the
    // loop.
    stream.checkCount(count);
    m_tabs.clear();
    m_tabs.reserve(int(count));
    for (quint32 i = 0; i < count; ++i) {
        quint32 id = 0;
        stream >> id;
        m_tabs.append(qint32(id));
    }
    stream.readClosingTag(Archive::StreamCode::Vector);
    quint32 current = 0;
    stream >> current;
    m_currentTab = qint32(current);
}

bool AbstractTabBarState::insertTab(quint32 position, qint32 objectId)
{
    if (hasTab(objectId))
        return false;
    const bool wasEmpty = m_tabs.isEmpty();
    // With three tabs, a position of 1 inserts before the second tab, while 4294967295 (a -1
    // passed as unsigned) is cut to 3 and appends.
    m_tabs.insert(int(qMin(position, quint32(m_tabs.size()))), objectId);
    if (wasEmpty)
        m_currentTab = objectId;
    return true;
}

bool AbstractTabBarState::swapTabs(quint32 from, quint32 to)
{
    const quint32 count = quint32(m_tabs.size());
    if (from == to || from >= count || to >= count)
        return false;
    std::swap(m_tabs[int(from)], m_tabs[int(to)]);
    return true;
}

void AbstractTabBarState::keepOnlyTab(qint32 objectId)
{
    m_tabs = {objectId};
    m_currentTab = objectId;
}

void AbstractTabBarState::clearTabs()
{
    m_tabs.clear();
    m_currentTab = -1;
}

bool AbstractTabBarState::makeCurrent(qint32 objectId)
{
    if (objectId == m_currentTab)
        return false;
    if (!hasTab(objectId))
        m_tabs.append(objectId);
    m_currentTab = objectId;
    return true;
}

void AbstractTabBarState::removeTab(qint32 objectId)
{
    const int index = m_tabs.indexOf(objectId);
    if (index < 0)
        return;
    m_tabs.removeAt(index);
    if (objectId != m_currentTab)
        return;
    // The index found before the removal now points at the following tab. With 5, 7, 9 open,
    // removing a current 7 selects 9 at index 1; removing a current 9 gives min(2, 1) and selects
    // 7.
    if (m_tabs.isEmpty())
        m_currentTab = -1;
    else
        m_currentTab = m_tabs.at(qMin(index, m_tabs.size() - 1));
}
