#include "shellwidgets/issuesaction.h"

#include "gui_kit/popoverwidgetaction.h"
#include "model/abstractissuetracker.h"
#include "shellwidgets/issueswidgetbase.h"

#include <QIcon>

PopoverWidgetAction *createIssuesAction(Vesk::AbstractIssueTracker &tracker)
{
    auto *list = new IssuesWidgetBase(&tracker);
    // The list has no parent while the popover lends it out, so the tracker's end takes it.
    QObject::connect(&tracker, &QObject::destroyed, list, [list] { delete list; });
    auto *action = new PopoverWidgetAction(list, &tracker);
    action->setIcon(QIcon(QStringLiteral("vlmr:/icons/issue_warning.svg")));
    tracker.setAction(action);
    return action;
}
