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

    // The rules every edit of the tabs keeps: an object is open at most once, and the current
    // tab is -1 exactly when no tab is open. Undoable commands and the plain tab edits both go
    // through these.

    bool hasTab(qint32 objectId) const { return m_tabs.contains(objectId); }
    // Inserts at min(position, tab count), position taken as unsigned; false (and nothing done)
    // when the object is already open. The first tab opened becomes current.
    bool insertTab(quint32 position, qint32 objectId);
    // Removes objectId; nothing when it is not open. When it was current, the tab that takes its
    // place (or the new last tab) becomes current, -1 when none is left.
    void removeTab(qint32 objectId);
    // Exchanges the tabs at two positions (the ones between stay); false when they are equal or
    // either is not a tab.
    bool swapTabs(quint32 from, quint32 to);
    // Leaves objectId as the only, current tab (opening it when needed).
    void keepOnlyTab(qint32 objectId);
    void clearTabs();
    // Makes objectId current, opening it at the end when needed; false when it already was.
    bool makeCurrent(qint32 objectId);

private:
    QVector<qint32> m_tabs;
    qint32 m_currentTab = -1;
};
