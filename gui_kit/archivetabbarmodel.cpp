/*
 * Turns the tab bar's position-based actions into operations on object ids, and rebuilds the tabs
 * from a stored list of ids. The overrides at the end call the object virtuals. Code that changes
 * the model's own tabs names OrvikTabBarModel explicitly, because a plain removeTab or
 * removeAllTabs would come back through the overrides without end.
 */
#include "gui_kit/archivetabbarmodel.h"

ArchiveTabBarModel::ArchiveTabBarModel(QObject *parent) : OrvikTabBarModel(parent) {}

void ArchiveTabBarModel::insertObjectTab(int, Archive::ObjectId id)
{
    appendObjectTab(id);
}

void ArchiveTabBarModel::removeObjectTab(Archive::ObjectId id)
{
    OrvikTabBarModel::removeTab(indexOfObject(id));
}

void ArchiveTabBarModel::removeAllObjectTabs(bool)
{
    OrvikTabBarModel::removeAllTabs();
}

QString ArchiveTabBarModel::objectTabText(Archive::ObjectId id) const
{
    return QString::number(id);
}

Archive::ObjectId ArchiveTabBarModel::objectAt(int index) const
{
    const QVariant data = tabData(index);
    return data.isValid() ? Archive::ObjectId(data.toUInt()) : Archive::NoObject;
}

void ArchiveTabBarModel::setObjectTabs(const QVector<qint32> &ids, qint32 currentId)
{
    const int before = currentIndex();
    {
        // Blocked so that listeners do not see the half-built list; the signals that matter follow
        // once it is complete.
        const QSignalBlocker blocker(this);
        OrvikTabBarModel::removeAllTabs();
        for (qint32 id : ids) {
            const int index = addTab(objectTabText(Archive::ObjectId(id)), uint(id));
            if (id == currentId)
                OrvikTabBarModel::setCurrentIndex(index);
        }
    }
    Q_EMIT tabCountChanged();
    if (currentIndex() != before)
        Q_EMIT currentChanged(currentIndex());
}

int ArchiveTabBarModel::updateTabTexts()
{
    for (int i = 0; i < count(); ++i)
        OrvikTabBarModel::setTabText(i, objectTabText(objectAt(i)));
    return count();
}

void ArchiveTabBarModel::removeTab(int index)
{
    // Without the range check objectAt would hand on NoObject as though a tab showed it.
    if (index >= 0 && index < count())
        removeObjectTab(objectAt(index));
}

void ArchiveTabBarModel::removeAllTabs()
{
    removeAllObjectTabs(true);
}

void ArchiveTabBarModel::setCurrentIndex(int index)
{
    if (index >= 0 && index < count())
        setCurrentObject(objectAt(index));
}
