#pragma once

#include <QAccessibleWidget>
#include <QCoreApplication>

class PopoverWidget;

// An open popover as a dialog named after the control that opened it, its contents as its child,
// closed through its one action as Escape closes it.
class AccessiblePopover : public QAccessibleWidget
{
    Q_DECLARE_TR_FUNCTIONS(AccessiblePopover)

public:
    explicit AccessiblePopover(PopoverWidget *popover);

    QString text(QAccessible::Text text) const override;
    QStringList actionNames() const override;
    void doAction(const QString &action) override;
    QString localizedActionName(const QString &action) const override;

    static QString closeAction();

private:
    PopoverWidget *popover() const;
};
