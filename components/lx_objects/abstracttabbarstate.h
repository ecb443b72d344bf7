#pragma once

#include "archive/objectbase.h"

#include <QVector>

// The stored base of view states that keep a row of tabs: the ids of the objects open as tabs,
// in tab order, and the current tab (-1 for none). Subclasses add their own fields after these.
class AbstractTabBarState : public Archive::ObjectBase
{
public:
    AbstractTabBarState();
    ~AbstractTabBarState() override;

    void load(InStream &stream) override;
    void save(OutStream &stream) override;
    quint32 typeId() const override = 0;

    const QVector<qint32> &tabs() const { return m_tabs; }
    void setTabs(const QVector<qint32> &tabs) { m_tabs = tabs; }
    qint32 currentTab() const { return m_currentTab; }
    void setCurrentTab(qint32 id) { m_currentTab = id; }

    // Inserts at min(position, tab count), position taken as unsigned; duplicates are allowed.
    void insertTab(quint32 position, qint32 objectId);
    // Removes the first occurrence of objectId; nothing when it is not open. When it was current,
    // the tab that takes its place (or the new last tab) becomes current, -1 when none is left.
    void removeTab(qint32 objectId);

private:
    QVector<qint32> m_tabs;
    qint32 m_currentTab = -1;
};
