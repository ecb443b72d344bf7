/*
 * Gives a concrete delegate neutral defaults: hooks that do nothing, and invalid sizes that send
 * the bar back to its own. Its destructor detaches it from the bars still using it.
 */
#include "gui_kit/breadcrumbwidgetdelegate.h"

#include "gui_kit/breadcrumbwidget.h"

#include <QMimeData>

BreadcrumbWidgetDelegate::~BreadcrumbWidgetDelegate()
{
    // A copy, because setDelegate(nullptr) makes each bar remove itself from m_bars while the loop
    // runs.
    const auto bars = m_bars;
    for (const QPointer<BreadcrumbWidget> &bar : bars) {
        if (bar && bar->delegate() == this)
            bar->setDelegate(nullptr);
    }
}

void BreadcrumbWidgetDelegate::paintSeparator(QPainter *, const QRect &, const QWidget *)
{
}

QSize BreadcrumbWidgetDelegate::breadcrumbSize(const QString &, const QIcon &, const QWidget *)
{
    return QSize();
}

QSize BreadcrumbWidgetDelegate::separatorSize(const QWidget *)
{
    return QSize();
}

void BreadcrumbWidgetDelegate::dragHover(int, int)
{
}

void BreadcrumbWidgetDelegate::dragLeave()
{
}

bool BreadcrumbWidgetDelegate::acceptsMimeData(const QMimeData *data) const
{
    if (!data)
        return false;
    const QStringList formats = data->formats();
    for (const QString &format : formats) {
        if (acceptedMimeTypes.contains(format, Qt::CaseSensitive))
            return true;
    }
    return false;
}
