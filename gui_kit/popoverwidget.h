/*
 * Declares the widget for one open popover: it is built from an anchor and a delegate, keeps the
 * anchor rectangle and the arrow's side and offset as state, and overrides QWidget's event, focus,
 * paint, show and hide handlers.
 */
#pragma once

#include "gui_kit/popover.h"

#include <QPointer>
#include <QWidget>

// One open popover: a child of the anchor's window holding the borrowed contents in a layout.
class PopoverWidget : public QWidget
{
    Q_OBJECT

public:
    PopoverWidget(QWidget *anchor, Popover::WidgetDelegate *delegate);
    ~PopoverWidget() override;

    int arrowSide() const;
    int arrowOffset() const;
    void setArrowSide(int side);
    bool isClosable() const;
    void setClosable(bool closable);
    bool isCloseHovered() const;
    QWidget *contents() const;
    QWidget *anchor() const { return anchorWidget; }
    void setContents(QWidget *widget);
    // In the coordinates of the popover's parent.
    void setAnchorRect(const QRect &rect);
    void updatePlacement();

    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    bool event(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void applyMargins();
    void returnContents();
    bool containsGlobal(const QPoint &global) const;

    bool closable = false;
    bool closeHovered = false;
    // A plain pointer, unlike the QPointers below, so it does not turn null when the anchor is
    // destroyed.
    QWidget *anchorWidget;
    QRect anchorRect;
    int side = 0;
    int offset = 0;
    // Turns null by itself if the contents are deleted, so test it before use.
    QPointer<QWidget> borrowed;
    QPointer<QWidget> borrowedParent;
    Popover::WidgetDelegate *delegate;
};
