#pragma once

#include "gui_kit/accessibleitemcontainer.h"

#include <QCoreApplication>

class AbstractViewTabBar;

// The view column as a tab list: one page tab per visible tab, in the column's order, pressed as
// a click chooses it; an available tab that is not current also opens in a new window, as its
// pop-out button does.
class AccessibleViewTabBar : public AccessibleItemContainer
{
    Q_DECLARE_TR_FUNCTIONS(AccessibleViewTabBar)

public:
    explicit AccessibleViewTabBar(AbstractViewTabBar *bar);

    int itemCount() const override;
    QString itemText(int index, QAccessible::Text text) const override;
    QAccessible::Role itemRole(int index) const override;
    QAccessible::State itemState(int index) const override;
    QRect itemRect(int index) const override;
    QStringList itemActionNames(int index) const override;
    void doItemAction(int index, const QString &action) override;
    QString itemLocalizedActionName(const QString &action) const override;

    static QString popOutAction();

protected:
    QString kindName() const override;

private:
    AbstractViewTabBar *bar() const;
    // The bar's tab shown at the place, -1 for none.
    int tabOfItem(int index) const;
};
