/*
 * Reports the current page's size hints in place of the stack's, which cover all pages. A page
 * change, a layout request or new uniform orientations call updateGeometry, so the parent's layout
 * asks for the hints again.
 */
#include "gui_kit/shrinkwrappedstackedwidget.h"

#include <QEvent>

ShrinkWrappedStackedWidget::ShrinkWrappedStackedWidget(QWidget *parent) : QStackedWidget(parent)
{
    connect(this, &QStackedWidget::currentChanged, this, [this] { updateGeometry(); });
}

void ShrinkWrappedStackedWidget::setUniformOrientations(int orientations)
{
    if (orientations == uniform)
        return;
    uniform = orientations;
    updateGeometry();
}

namespace {

// Replaces the page's extent by that of all pages in each uniform orientation: a page of 100x50
// among pages needing 200x300 gives 200x50 with Horizontal alone.
QSize combined(QSize page, const QSize &all, int uniform)
{
    if (uniform & ShrinkWrappedStackedWidget::Horizontal)
        page.setWidth(all.width());
    if (uniform & ShrinkWrappedStackedWidget::Vertical)
        page.setHeight(all.height());
    return page;
}

} // namespace

QSize ShrinkWrappedStackedWidget::sizeHint() const
{
    const QWidget *page = currentWidget();
    // Without a current page the stack asks for no room.
    const QSize own = page ? page->sizeHint() : QSize(0, 0);
    return uniform ? combined(own, QStackedWidget::sizeHint(), uniform) : own;
}

QSize ShrinkWrappedStackedWidget::minimumSizeHint() const
{
    const QWidget *page = currentWidget();
    const QSize own = page ? page->minimumSizeHint() : QSize(0, 0);
    return uniform ? combined(own, QStackedWidget::minimumSizeHint(), uniform) : own;
}

bool ShrinkWrappedStackedWidget::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QStackedWidget::event(event);
}
