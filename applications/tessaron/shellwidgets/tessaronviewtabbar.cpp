#include "shellwidgets/tessaronviewtabbar.h"

#include "model/user.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QShortcut>

// Q_INIT_RESOURCE declares a function and so cannot sit in a namespace.
static void initMainWindowResources()
{
    Q_INIT_RESOURCE(main_window);
}

TessaronViewTabBar::TessaronViewTabBar(QWidget *parent) : TranslatableWidget(int(ViewCount), parent)
{
    initMainWindowResources();
    finishTabs();
}

QString TessaronViewTabBar::viewName(int view)
{
    // One context with the GUI manager, which titles its windows with the same names.
    switch (view) {
    case Controllers:
        return QCoreApplication::translate("TessaronGui", "Controllers");
    case Panorama:
        return QCoreApplication::translate("TessaronGui", "Panorama");
    case Schedule:
        return QCoreApplication::translate("TessaronGui", "Schedule");
    case Override:
        return QCoreApplication::translate("TessaronGui", "Override");
    default:
        return QString();
    }
}

QString TessaronViewTabBar::iconPath(int view, int accessLevel)
{
    // Views a level may not edit carry a lock, from Controllers upwards: Schedule users keep
    // their Schedule view, Override users only their Override view.
    const int lockedViews = accessLevel == Vesk::User::Schedule ? 2 : accessLevel == Vesk::User::Override ? 3 : 0;
    const bool locked = view < lockedViews;
    switch (view) {
    case Controllers:
        return locked ? QStringLiteral("vlmr:/icons/vendor_glyph_locked.svg") : QStringLiteral("vlmr:/vendor_glyph.svg");
    case Panorama:
        return locked ? QStringLiteral("vlmr:/icons/tab_panorama_locked.svg")
                      : QStringLiteral("vlmr:/icons/tab_panorama.svg");
    case Schedule:
        return locked ? QStringLiteral("vlmr:/icons/tab_schedule_locked.svg")
                      : QStringLiteral("vlmr:/icons/tab_schedule.svg");
    case Override:
        return QStringLiteral("vlmr:/icons/tab_control.svg");
    default:
        return QString();
    }
}

void TessaronViewTabBar::setAccessIcons(int level)
{
    // The Override tab looks the same at every level.
    for (int view = Controllers; view < Override; ++view)
        tab(view)->icon = QIcon(iconPath(view, level));
    update();
}

void TessaronViewTabBar::initTabs()
{
    for (int view = 0; view < ViewCount; ++view) {
        Tab *t = tab(view);
        t->icon = QIcon(iconPath(view, Vesk::User::NoUserLevel));
        auto *shortcut = new QShortcut(QKeySequence(Qt::Key_F1 + view), this);
        shortcut->setContext(Qt::WindowShortcut);
        t->shortcut = shortcut;
        t->available = true;
        t->visible = true;
    }
    retranslateTabs();
}

void TessaronViewTabBar::retranslate()
{
    retranslateTabs();
}

void TessaronViewTabBar::retranslateTabs()
{
    for (int view = 0; view < ViewCount; ++view)
        tab(view)->text = viewName(view);
    updateMetrics();
    update();
}
