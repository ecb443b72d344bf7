#pragma once

#include "gui_kit/accessibleitemcontainer.h"

#include <QCoreApplication>

class QAbstractButton;
class QAction;
class QMenu;

// Every button kind as the pointer knows it: pressing or toggling it through the accessibility
// bus is a click, so a checkable tool button triggers its action and whoever listens to clicked
// or to the action hears it, where Qt's own interface only flips the button's check. A push
// button's press comes a moment later, as with Qt's own, so a dialog it opens blocks no caller.
// A button with a menu lists the menu's entries as its children, each pressed by triggering its
// action, so a menu nobody has opened is still in the tree. A button without text is named after
// its action, its form label or its tool tip; a date picker's arrows by where they go.
class AccessibleButton : public AccessibleItemContainer
{
    Q_DECLARE_TR_FUNCTIONS(AccessibleButton)

public:
    explicit AccessibleButton(QWidget *widget);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text text) const override;
    QStringList actionNames() const override;
    void doAction(const QString &action) override;

    int itemCount() const override;
    QString itemText(int index, QAccessible::Text text) const override;
    QAccessible::Role itemRole(int index) const override;
    QAccessible::State itemState(int index) const override;
    QRect itemRect(int index) const override;
    QStringList itemActionNames(int index) const override;
    void doItemAction(int index, const QString &action) override;

private:
    QAbstractButton *button() const;
    QMenu *menu() const;
    // Entries a user can reach: no separators, nothing hidden.
    QList<QAction *> entries() const;
    bool opensMenuOnPress() const;
};
