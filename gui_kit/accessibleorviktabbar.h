#pragma once

#include "gui_kit/accessibleitemcontainer.h"

#include <QCoreApplication>

class OrvikTabBar;
class OrvikTabBarModel;

// The horizontal tab strip as a tab list: one page tab per tab of its model, pressed as a click
// chooses it, and closed through an action of its own where the strip shows close buttons.
class AccessibleOrvikTabBar : public AccessibleItemContainer
{
    Q_DECLARE_TR_FUNCTIONS(AccessibleOrvikTabBar)

public:
    explicit AccessibleOrvikTabBar(OrvikTabBar *bar);

    int itemCount() const override;
    QString itemText(int index, QAccessible::Text text) const override;
    QAccessible::Role itemRole(int index) const override;
    QAccessible::State itemState(int index) const override;
    QRect itemRect(int index) const override;
    QStringList itemActionNames(int index) const override;
    void doItemAction(int index, const QString &action) override;
    QString itemLocalizedActionName(const QString &action) const override;

    static QString closeAction();

protected:
    QString kindName() const override;

private:
    OrvikTabBar *bar() const;
    OrvikTabBarModel *model() const;
};
