#pragma once

#include "archive/objectbase.h"
#include "gui_kit/orviktabbarmodel.h"

// A tab bar model whose tabs stand for stored objects: the data of every tab is the id of the
// object it shows, as an unsigned 32-bit integer. What opening and showing a tab edit is up to
// the subclass (a stored tab state, usually).
class ArchiveTabBarModel : public OrvikTabBarModel
{
    Q_OBJECT

public:
    explicit ArchiveTabBarModel(QObject *parent = nullptr);

    // Adds a tab for the object when it has none; the new tab becomes current only when it is
    // the first one.
    virtual void openObjectTab(Archive::ObjectId id) = 0;
    // Makes the object's tab current, adding it first when it has none.
    virtual void showObjectTab(Archive::ObjectId id) = 0;

    // The tab showing the object; -1 when there is none.
    int indexOfObject(Archive::ObjectId id) const { return indexOfData(QVariant(uint(id))); }
};
