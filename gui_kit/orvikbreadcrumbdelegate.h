#pragma once

#include "gui_kit/breadcrumbwidgetdelegate.h"

#include <QMetaObject>
#include <QPointer>
#include <QTimer>

// The program's breadcrumbs: link-coloured text with arrow separators. A drag resting on a
// crumb other than the last one for a second clicks it, so a drag can climb the trail. One
// delegate serves one bar (install); it is a plain object that its owner keeps alive.
class OrvikBreadcrumbDelegate : public BreadcrumbWidgetDelegate
{
public:
    static constexpr int RestInterval = 1000;

    OrvikBreadcrumbDelegate();
    ~OrvikBreadcrumbDelegate();

    // Makes this the bar's delegate, lets it take drops and has a resting drag click it. A
    // second install moves the clicking to the new bar.
    void install(BreadcrumbWidget *bar);

    void paintBreadcrumb(QPainter *painter, const QRect &rect, const QString &text, const QIcon &icon,
                         int position, QStyle::State state, const QWidget *widget) override;
    void paintSeparator(QPainter *painter, const QRect &rect, const QWidget *widget) override;
    QSize breadcrumbSize(const QString &text, const QIcon &icon, const QWidget *widget) override;
    QSize separatorSize(const QWidget *widget) override;
    void dragHover(int index, int lastIndex) override;
    void dragLeave() override;

    int hoverIndex() const { return m_hoverIndex; }
    bool isResting() const { return m_hoverTimer.isActive(); }
    // Test seam: a rest still running ends at once, as its second would end it.
    void runOutRest();

private:
    void rest(BreadcrumbWidget *bar);

    QTimer m_hoverTimer;
    QPointer<BreadcrumbWidget> m_bar;
    int m_hoverIndex = -1;
    QMetaObject::Connection m_restConnection;
};
