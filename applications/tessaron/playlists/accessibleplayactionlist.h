#pragma once

#include "gui_kit/accessibleitemviewcontainer.h"

class PlayActionListView;

// The Actions list of the playlist editor to a screen reader: a list whose entries are its
// children, each named by its kind, whose Press adds it to the shown section as Return does.
class AccessiblePlayActionList : public AccessibleItemViewContainer
{
public:
    explicit AccessiblePlayActionList(PlayActionListView *view);
    static QAccessibleInterface *create(QObject *object);

    QAccessible::State itemState(int index) const override;
    QStringList itemActionNames(int index) const override;
    void doItemAction(int index, const QString &action) override;
    QString itemLocalizedActionName(const QString &action) const override;

private:
    PlayActionListView *view() const;
    bool isEnabledEntry(int index) const;
};
