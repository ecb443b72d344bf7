/*
 * Keeps an ordered list of tabs plus the index of the current one, and tells listeners about
 * changes through signals. Each method that adds, removes or moves tabs repairs m_currentIndex
 * first and emits afterwards, so a slot that reads the model back sees the finished state. The
 * index is -1 while there are no tabs, and may also be set to -1 on purpose to select nothing.
 * Indexes out of range are ignored by the setters and answered with a default by the getters.
 */
#include "gui_kit/orviktabbarmodel.h"

OrvikTabBarModel::OrvikTabBarModel(QObject *parent) : QObject(parent) {}

int OrvikTabBarModel::addTab(const QString &text, const QVariant &data)
{
    // A new tab starts enabled. The first one becomes current by itself, which is announced before
    // the new count.
    m_tabs.append(Tab{text, true, data});
    if (m_tabs.size() == 1) {
        m_currentIndex = 0;
        Q_EMIT currentChanged(0);
    }
    Q_EMIT tabCountChanged();
    return m_tabs.size() - 1;
}

void OrvikTabBarModel::removeTab(int index)
{
    if (!inRange(index))
        return;
    m_tabs.removeAt(index);
    // Two cases lower the index: a tab before the current one went, or the current one was last
    // and has no follower. With three tabs and current 2, removing 0 or 2 gives 1. Removing the
    // only tab gives -1.
    if (index < m_currentIndex || m_currentIndex == m_tabs.size()) {
        --m_currentIndex;
        Q_EMIT currentChanged(m_currentIndex);
    } else if (index == m_currentIndex) {
        // The following tab took the index: it is another tab, and listeners must hear that.
        Q_EMIT currentChanged(m_currentIndex);
    }
    Q_EMIT tabCountChanged();
}

void OrvikTabBarModel::removeOtherTabs(int index)
{
    if (!inRange(index) || m_tabs.size() == 1)
        return;
    // Copied, not referenced, because clear() destroys the list's own entry.
    const Tab kept = m_tabs.at(index);
    m_tabs.clear();
    m_tabs.append(kept);
    m_currentIndex = 0;
    Q_EMIT currentChanged(0);
    Q_EMIT tabCountChanged();
}

void OrvikTabBarModel::moveTab(int from, int to)
{
    if (from == to || !inRange(from) || !inRange(to))
        return;
    m_tabs.move(from, to);
    bool changed = true;
    // The selection stays with its tab, not with its position. With current 2, moving tab 0 to 3
    // shifts the tabs between one place down, so current becomes 1; moving tab 3 to 0 makes it 3.
    if (m_currentIndex == from)
        m_currentIndex = to;
    else if (from < to && m_currentIndex >= from && m_currentIndex <= to)
        --m_currentIndex;
    else if (from > to && m_currentIndex >= to && m_currentIndex <= from)
        ++m_currentIndex;
    else
        changed = false;
    if (changed)
        Q_EMIT currentChanged(m_currentIndex);
    Q_EMIT tabMoved(from, to);
}

void OrvikTabBarModel::removeAllTabs()
{
    if (m_tabs.isEmpty())
        return;
    m_tabs.clear();
    m_currentIndex = -1;
    Q_EMIT currentChanged(-1);
    Q_EMIT tabCountChanged();
}

QString OrvikTabBarModel::tabText(int index, bool *isPlaceholder) const
{
    // The flag is written even for an index out of range, so callers need not initialise it.
    if (isPlaceholder)
        *isPlaceholder = false;
    return inRange(index) ? m_tabs.at(index).text : QString();
}

void OrvikTabBarModel::setTabText(int index, const QString &text)
{
    // An equal text emits nothing, which ends the echo when a listener writes the same text back.
    if (!inRange(index) || m_tabs.at(index).text == text)
        return;
    m_tabs[index].text = text;
    Q_EMIT tabTextChanged(index, text);
}

void OrvikTabBarModel::setCurrentIndex(int index)
{
    if (index == m_currentIndex)
        return;
    // -1 clears the selection and skips the checks. A disabled or unknown tab is refused silently,
    // and the current one stays.
    if (index != -1 && (!inRange(index) || !m_tabs.at(index).enabled))
        return;
    m_currentIndex = index;
    Q_EMIT currentChanged(index);
}

bool OrvikTabBarModel::canRenameTab(int) const
{
    return true;
}

int OrvikTabBarModel::count() const
{
    return m_tabs.size();
}

int OrvikTabBarModel::currentIndex() const
{
    return m_currentIndex;
}

QVariant OrvikTabBarModel::tabData(int index) const
{
    return inRange(index) ? m_tabs.at(index).data : QVariant();
}

int OrvikTabBarModel::indexOfData(const QVariant &data) const
{
    // With duplicate data the lowest index wins.
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs.at(i).data == data)
            return i;
    }
    return -1;
}

bool OrvikTabBarModel::isTabEnabled(int index) const
{
    return inRange(index) ? m_tabs.at(index).enabled : true;
}

void OrvikTabBarModel::setTabEnabled(int index, bool enabled)
{
    // Emits no signal and leaves the selection alone, so a current tab stays current when it is
    // disabled.
    if (inRange(index))
        m_tabs[index].enabled = enabled;
}
