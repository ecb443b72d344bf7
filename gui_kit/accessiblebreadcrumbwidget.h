#pragma once

#include "gui_kit/accessibleitemcontainer.h"

#include <QCoreApplication>

class BreadcrumbWidget;

// A breadcrumb trail to a screen reader: a group whose crumbs are its children, named by their
// text, the root first. Press on a crumb before the last goes back to it, as a click on it does.
class AccessibleBreadcrumbWidget : public AccessibleItemContainer
{
    Q_DECLARE_TR_FUNCTIONS(AccessibleBreadcrumbWidget)

public:
    explicit AccessibleBreadcrumbWidget(BreadcrumbWidget *bar);

    int itemCount() const override;
    QString itemText(int index, QAccessible::Text text) const override;
    QAccessible::Role itemRole(int index) const override;
    QRect itemRect(int index) const override;
    QStringList itemActionNames(int index) const override;
    void doItemAction(int index, const QString &action) override;

protected:
    QString kindName() const override;

private:
    BreadcrumbWidget *bar() const;
};
