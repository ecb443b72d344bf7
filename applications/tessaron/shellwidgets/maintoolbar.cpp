#include "shellwidgets/maintoolbar.h"

#include "shellwidgets/toolbuttonnomenuarrow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>

MainToolbar::MainToolbar(QWidget *parent) : QToolBar(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

ToolButtonNoMenuArrow *MainToolbar::addMenuButton(QMenu *menu)
{
    auto *button = new ToolButtonNoMenuArrow;
    button->setMenu(menu);
    button->setArrowType(Qt::NoArrow);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setIcon(QIcon(QStringLiteral("vlmr:/icons/menu.svg")));
    addWidget(button);
    m_menuButton = button;
    retranslate();
    return button;
}

// An icon alone names nothing to a screen reader or a tool tip.
void MainToolbar::retranslate()
{
    if (!m_menuButton)
        return;
    m_menuButton->setAccessibleName(tr("Main menu"));
    m_menuButton->setToolTip(tr("Main menu"));
}

void MainToolbar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QToolBar::changeEvent(event);
}

void MainToolbar::actionEvent(QActionEvent *event)
{
    QToolBar::actionEvent(event);
    // The layout's request first: it places the buttons that the toolbar's own events then show.
    if (layout())
        QCoreApplication::sendPostedEvents(layout(), 0);
    QCoreApplication::sendPostedEvents(this, 0);
}
