#pragma once

#include "archive/objectbase.h"
#include "gui_kit/orviktabbarmodel.h"

#include <QVector>

// A tab bar model whose tabs stand for stored objects: the data of every tab is the id of the
// object it shows, as an unsigned 32-bit integer. A user's action on the bar (select, close,
// close all) becomes one of the object operations below, which a subclass turns into an edit of
// a stored tab state; the model then mirrors that state through setObjectTabs. The model's own
// tab list changes only there.
// A subclass that keeps its tabs in the model itself changes them with the plain
// OrvikTabBarModel operations, never with the overrides below. GUI thread only.
class ArchiveTabBarModel : public OrvikTabBarModel
{
    Q_OBJECT

public:
    explicit ArchiveTabBarModel(QObject *parent = nullptr);

    // Opens the object in a new last tab; the first tab opened becomes current.
    virtual void appendObjectTab(Archive::ObjectId id) = 0;
    // Opens the object in a tab at position. The base ignores the position and appends.
    virtual void insertObjectTab(int position, Archive::ObjectId id);
    // Closes the object's tab. The base removes the model's own tab.
    virtual void removeObjectTab(Archive::ObjectId id);
    // Closes every tab; with persistent false only the model is emptied and nothing is stored.
    // The base empties the model either way.
    virtual void removeAllObjectTabs(bool persistent);
    // Makes the object's tab current, opening it first when needed.
    virtual void setCurrentObject(Archive::ObjectId id) = 0;
    // The text of the object's tab. The base shows the id.
    virtual QString objectTabText(Archive::ObjectId id) const;

    // Rebuilds the tabs from a stored state: one per id in order, the one of currentId current
    // (the first when currentId is not among them, none for an empty list). Emits
    // tabCountChanged once, and currentChanged when the current index moved.
    void setObjectTabs(const QVector<qint32> &ids, qint32 currentId);
    // Sets every tab's text to objectTabText of its object; returns the number of tabs.
    int updateTabTexts();

    // The tab showing the object; -1 when there is none.
    int indexOfObject(Archive::ObjectId id) const { return indexOfData(QVariant(uint(id))); }
    // The object of the tab; NoObject for an index outside the tabs.
    Archive::ObjectId objectAt(int index) const;

    void removeTab(int index) override;
    void removeAllTabs() override;
    void setCurrentIndex(int index) override;
};
