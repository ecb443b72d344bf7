/*
 * Paints the trail's text and arrows and turns a resting drag into a click. The bar reports a drag
 * through dragHover and dragLeave, which record the index and start or stop one single-shot timer.
 * When it runs out, rest takes the recorded index and has the bar installed last emit the click.
 */
#include "gui_kit/orvikbreadcrumbdelegate.h"

#include "gui_kit/breadcrumbwidget.h"
#include "gui_kit/screenscaling.h"

#include <QPainter>
#include <QStyleOption>
#include <QWidget>

OrvikBreadcrumbDelegate::OrvikBreadcrumbDelegate()
{
    m_hoverTimer.setSingleShot(true);
}

OrvikBreadcrumbDelegate::~OrvikBreadcrumbDelegate() = default;

void OrvikBreadcrumbDelegate::install(BreadcrumbWidget *bar)
{
    // Without this a second install would leave the old bar connected, and one timeout would click
    // both.
    QObject::disconnect(m_restConnection);
    // The bar is the connection's context: once it is gone the timer clicks nothing.
    m_restConnection = QObject::connect(&m_hoverTimer, &QTimer::timeout, bar, [this, bar] { rest(bar); });
    m_bar = bar;
    bar->setDelegate(this);
    bar->setAcceptDrops(true);
}

void OrvikBreadcrumbDelegate::rest(BreadcrumbWidget *bar)
{
    const int index = m_hoverIndex;
    // Reset before the click, so that the same crumb counts as new in dragHover and can start
    // another rest.
    m_hoverIndex = -1;
    bar->emitClick(index);
}

void OrvikBreadcrumbDelegate::runOutRest()
{
    if (!m_hoverTimer.isActive())
        return;
    m_hoverTimer.stop();
    if (m_bar)
        rest(m_bar);
}

void OrvikBreadcrumbDelegate::paintBreadcrumb(QPainter *painter, const QRect &rect, const QString &text,
                                              const QIcon &, int position, QStyle::State state,
                                              const QWidget *widget)
{
    // The current place is no link to follow: it keeps the plain link colour when touched.
    const bool touched = state & (QStyle::State_Active | QStyle::State_MouseOver);
    const QPalette::ColorRole role = position != Last && touched ? QPalette::LinkVisited : QPalette::Link;
    painter->save();
    painter->setPen(widget->palette().color(role));
    painter->drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter->restore();
}

void OrvikBreadcrumbDelegate::paintSeparator(QPainter *painter, const QRect &rect, const QWidget *widget)
{
    QStyleOption option;
    option.initFrom(widget);
    // Four pixels are cut at each side, so a separator 14 wide leaves 6 for the arrow.
    option.rect = rect.adjusted(4, 0, -4, 0);
    widget->style()->drawPrimitive(QStyle::PE_IndicatorArrowRight, &option, painter, widget);
}

QSize OrvikBreadcrumbDelegate::breadcrumbSize(const QString &text, const QIcon &, const QWidget *widget)
{
    const QFontMetrics metrics = widget->fontMetrics();
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

QSize OrvikBreadcrumbDelegate::separatorSize(const QWidget *widget)
{
    return QSize(int(dpiScaled(14)), widget->fontMetrics().height());
}

void OrvikBreadcrumbDelegate::dragHover(int index, int lastIndex)
{
    // Repeated moves over one crumb must not restart the timer, or a trembling drag would not get
    // its click.
    if (index == m_hoverIndex)
        return;
    if (index == -1 || index == lastIndex)
        m_hoverTimer.stop();
    else
        m_hoverTimer.start(RestInterval);
    m_hoverIndex = index;
}

void OrvikBreadcrumbDelegate::dragLeave()
{
    m_hoverIndex = -1;
    m_hoverTimer.stop();
}
