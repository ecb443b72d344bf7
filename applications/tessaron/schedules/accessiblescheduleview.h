#pragma once

#include "gui_kit/accessibleitemcontainer.h"

#include <QCoreApplication>
#include <QHash>

class AbstractScheduleView;

// A calendar view with its drawn occurrences as children, in time order, each named by its
// playlist, day and times. Open (and Press) opens the schedule dialog on it, and each entry of
// its context menu is an action of its own; a read-only view offers none. A view of times has
// one more child after them, the keyboard's empty quarter hour named by its day and start, whose
// Press makes a schedule there.
class AccessibleScheduleView : public AccessibleItemContainer
{
    Q_DECLARE_TR_FUNCTIONS(AccessibleScheduleView)

public:
    explicit AccessibleScheduleView(AbstractScheduleView *view);

    // For AccessibleFactory: null for anything but a calendar view.
    static QAccessibleInterface *create(QObject *object);
    static QString openAction();

    int itemCount() const override;
    QString itemText(int index, QAccessible::Text text) const override;
    QAccessible::Role itemRole(int index) const override;
    QAccessible::State itemState(int index) const override;
    QRect itemRect(int index) const override;
    QStringList itemActionNames(int index) const override;
    void doItemAction(int index, const QString &action) override;
    QString itemLocalizedActionName(const QString &action) const override;
    QAccessibleInterface *focusChild() const override;
    // A part that stands for another occurrence, day or quarter hour than when it was made is
    // made anew, so that a reader who keeps what it learnt of an object never says the old name.
    QAccessibleInterface *child(int index) const override;

protected:
    QString kindName() const override;

private:
    AbstractScheduleView *view() const;
    // The keyboard's quarter hour, the child after the occurrences.
    bool isSlot(int index) const;
    // The shown day of a part of a view without times; invalid for an occurrence.
    QDate dayOf(int index) const;
    // What the part stands for now: the occurrence, the day or the quarter hour.
    QString partKey(int index) const;

    mutable QHash<int, QString> m_partKeys;
};
