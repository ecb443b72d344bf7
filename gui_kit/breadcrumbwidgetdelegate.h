#pragma once

#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QStyle>
#include <QVector>

class BreadcrumbWidget;
class QIcon;
class QMimeData;
class QPainter;
class QRect;
class QWidget;

// Takes over the painting and the metrics of BreadcrumbWidget, and hears about drags over it.
// Owned by whoever installs it, which keeps it alive while bars use it; a delegate destroyed
// earlier hands the bars back to their built-in painting.
class BreadcrumbWidgetDelegate
{
public:
    enum Position { First = 0, Middle = 1, Last = 2 };

    virtual void paintBreadcrumb(QPainter *painter, const QRect &rect, const QString &text, const QIcon &icon,
                                 int position, QStyle::State state, const QWidget *widget) = 0;
    virtual void paintSeparator(QPainter *painter, const QRect &rect, const QWidget *widget);
    // An invalid size lets the bar measure the crumb itself.
    virtual QSize breadcrumbSize(const QString &text, const QIcon &icon, const QWidget *widget);
    // An invalid size means the bar's own separator width.
    virtual QSize separatorSize(const QWidget *widget);
    virtual void dragHover(int index, int lastIndex);
    virtual void dragLeave();

    // True when data offers one of acceptedMimeTypes (compared case-sensitively).
    bool acceptsMimeData(const QMimeData *data) const;

    // Filled by the owner with the drag formats the bar takes.
    QStringList acceptedMimeTypes;

protected:
    BreadcrumbWidgetDelegate() = default;
    // Not virtual: the owner deletes the concrete delegate it made.
    ~BreadcrumbWidgetDelegate();

private:
    Q_DISABLE_COPY(BreadcrumbWidgetDelegate)
    friend class BreadcrumbWidget;

    QVector<QPointer<BreadcrumbWidget>> m_bars;
};
