#include "shellwidgets/veskwindow.h"

#include "gui_kit/progressoverlaywidget.h"
#include "gui_kit/screenscaling.h"
#include "shellwidgets/maintoolbar.h"
#include "shellwidgets/noticebar.h"
#include "shellwidgets/tessaronviewtabbar.h"

#include <QAccessibleWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int DefaultWidth = 1024;
constexpr int DefaultHeight = 768;
constexpr int TitleBarRoom = 30;
// Narrower or lower windows cut the views' own minimum layouts (the Schedule view's calendar
// and playlists are the widest, about 780 by 470 with the header row). Kept well inside a
// 1366 x 768 screen, whose panels and title bar take a hundred pixels or more.
constexpr int MinimumColumnWidth = 780;
constexpr int MinimumHeight = 520;

void takeOut(QWidget *widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
}

} // namespace

VeskWindow::VeskWindow(QWidget *parent, const QList<QAction *> &windowActions)
    : QWidget(parent, Qt::Window),
      m_progressOverlay(new ProgressOverlayWidget(this)),
      m_dimOverlay(new QWidget(this))
{
    m_progressOverlay->hide();

    m_dimOverlay->setObjectName(QStringLiteral("dimOverlay"));
    m_dimOverlay->hide();
    QPalette dim = m_dimOverlay->palette();
    QColor shade = palette().color(QPalette::Dark);
    shade.setAlpha(128);
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        dim.setBrush(QPalette::ColorGroup(group), QPalette::Window, shade);
    m_dimOverlay->setPalette(dim);
    m_dimOverlay->setAutoFillBackground(true);

    addActions(windowActions);
}

QAccessibleInterface *VeskWindow::accessibleMainWindow(QObject *object)
{
    // A screen reader takes a main window for a window, and says its title, by this role alone;
    // Qt gives a plain top-level widget none.
    if (!object || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
}

QRect VeskWindow::defaultGeometry(const QRect &availableGeometry)
{
    // The rectangle is the window's inside: a window manager puts its title bar above it, so room
    // for one is kept, or a small screen would lose the window's bottom edge.
    const QRect room = availableGeometry.adjusted(0, TitleBarRoom, 0, 0);
    const int width = std::min(room.width(), DefaultWidth);
    const int height = std::min(room.height(), DefaultHeight);
    // Centred on the screen's own area, which need not start at the desktop's origin.
    return QRect(room.left() + (room.width() - width) / 2, room.top() + (room.height() - height) / 2, width, height);
}

void VeskWindow::setDimmed(bool dimmed)
{
    if (dimmed) {
        m_dimOverlay->setGeometry(rect());
        m_dimOverlay->raise();
        m_dimOverlay->show();
    } else {
        m_dimOverlay->hide();
    }
}

void VeskWindow::setUpLayout(TessaronViewTabBar *viewBar, MainToolbar *toolbar)
{
    Q_ASSERT(!layout());
    m_viewBar = viewBar;
    m_toolbar = toolbar;
    const int spacing = style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing);

    m_contentArea = new QWidget;
    m_contentArea->setObjectName(QStringLiteral("contentArea"));
    m_contentGrid = new QGridLayout(m_contentArea);
    m_contentGrid->setContentsMargins(0, 0, 0, 0);

    // The header bar of a view goes in front of the toolbar.
    m_headerRow = new QHBoxLayout;
    m_headerRow->setSpacing(0);
    m_headerRow->addWidget(toolbar, 0, Qt::AlignRight);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    column->addLayout(m_headerRow, 0);
    column->addWidget(m_contentArea, 1);
    m_noticeBar = new NoticeBar(this);
    column->addWidget(m_noticeBar, 0);
    column->addStrut(int(dpiScaled(MinimumColumnWidth)));

    auto *main = new QHBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(viewBar, 0);
    main->addLayout(column, 1);
    main->addStrut(int(dpiScaled(MinimumHeight)));

    // The bar, toolbar and content area, made after the overlays, would lie above them.
    m_progressOverlay->raise();
    m_dimOverlay->raise();
}

void VeskWindow::setView(QWidget *headerBar, QWidget *viewWidget)
{
    Q_ASSERT(m_headerRow);
    detachView();
    m_headerBar = headerBar;
    m_viewWidget = viewWidget;
    if (headerBar) {
        m_headerRow->insertWidget(0, headerBar);
        headerBar->show();
    }
    if (viewWidget) {
        m_contentGrid->addWidget(viewWidget, 0, 0);
        viewWidget->show();
    }
}

void VeskWindow::detachView()
{
    takeOut(m_headerBar);
    takeOut(m_viewWidget);
    m_headerBar.clear();
    m_viewWidget.clear();
}
