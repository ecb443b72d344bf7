#pragma once

#include "gui_kit/accessibleitemcontainer.h"

#include <QCoreApplication>

class PanoramaItem;
class PanoramaPlanScene;
class PanoramaPlanView;

// The panorama canvas with its content items as children, as far as a canvas goes: each item
// is named as the item chooser names it and is selectable. A press selects it alone and a toggle
// adds it to the selection or takes it out, as a click and a Ctrl+click do; moving and resizing
// stay with the mouse, the keys and the properties form.
class AccessiblePanoramaPlanView : public AccessibleItemContainer
{
    Q_DECLARE_TR_FUNCTIONS(AccessiblePanoramaPlanView)

public:
    explicit AccessiblePanoramaPlanView(PanoramaPlanView *view);

    // For AccessibleFactory: null for anything but a PanoramaPlanView.
    static QAccessibleInterface *create(QObject *object);

    int itemCount() const override;
    QString itemText(int index, QAccessible::Text text) const override;
    QAccessible::Role itemRole(int index) const override;
    QAccessible::State itemState(int index) const override;
    QRect itemRect(int index) const override;
    QStringList itemActionNames(int index) const override;
    void doItemAction(int index, const QString &action) override;

protected:
    QString kindName() const override;

private:
    PanoramaPlanView *view() const;
    PanoramaPlanScene *scene() const;
    PanoramaItem *contentItem(int index) const;
};
