#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QList>

// The interface of a widget that paints parts of its own a user works one by one (tabs, segments,
// page buttons, menu entries, canvas items): each part is a child interface made on first asking
// and kept until the widget goes. Children are the widget's own child widgets first, then the
// parts. A part is known by its index only, so a subclass answers for whatever part is at that
// index now; an index past the count is no longer valid. GUI thread only.
class AccessibleItemContainer : public QAccessibleWidget
{
public:
    AccessibleItemContainer(QWidget *widget, QAccessible::Role role);
    ~AccessibleItemContainer() override;

    virtual int itemCount() const = 0;
    virtual QString itemText(int index, QAccessible::Text text) const = 0;
    virtual QAccessible::Role itemRole(int index) const = 0;
    virtual QAccessible::State itemState(int index) const;
    // In the widget's coordinates; empty for a part that is not shown.
    virtual QRect itemRect(int index) const = 0;
    virtual QStringList itemActionNames(int index) const;
    virtual void doItemAction(int index, const QString &action);
    // What a reader shows for an action of the subclass's own; Qt's actions it names itself.
    virtual QString itemLocalizedActionName(const QString &action) const;

    // The part's interface, made on first asking; null out of range.
    QAccessibleInterface *item(int index) const;
    // Tells a listening reader that the part's state changed (its check, its selection); the
    // widget calls it, as Qt's own controls announce theirs. Nothing while no reader listens.
    static void announceItemState(QWidget *widget, int index, const QAccessible::State &changed);

    QString text(QAccessible::Text text) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    // Its own focus, none while it takes no action.
    QStringList actionNames() const override;
    void doAction(const QString &action) override;

protected:
    // The name when the widget was given none; asked each time, so it follows the language.
    virtual QString kindName() const;
    int widgetChildCount() const;
    // The part at the index stands for something else now: the next asking makes a new interface
    // (a new object to a reader, which keeps what it learnt of the old one). The old one is
    // deleted once the current event is done, as a caller may still be inside it.
    void forgetItem(int index) const;

private:
    mutable QHash<int, QAccessible::Id> m_items;
    // Forgotten parts not yet deleted; they name this container, so they go with it at the latest.
    mutable QList<QAccessible::Id> m_forgotten;
};
