#pragma once

#include "gui_kit/accessibleitemcontainer.h"

#include <QCoreApplication>

class SegmentedControl;

// A segmented control as a group of radio buttons, one per segment, the current one checked, or
// of push buttons when its segments push; pressing or toggling a segment is a click on it. A segment is named by its text, or by its tool
// tip when it shows an icon or a sign (such as "<<") only.
class AccessibleSegmentedControl : public AccessibleItemContainer
{
    Q_DECLARE_TR_FUNCTIONS(AccessibleSegmentedControl)

public:
    explicit AccessibleSegmentedControl(SegmentedControl *control);

    int itemCount() const override;
    QString itemText(int index, QAccessible::Text text) const override;
    QAccessible::Role itemRole(int index) const override;
    QAccessible::State itemState(int index) const override;
    QRect itemRect(int index) const override;
    QStringList itemActionNames(int index) const override;
    void doItemAction(int index, const QString &action) override;

private:
    SegmentedControl *control() const;
};
