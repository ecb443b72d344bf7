#pragma once

class PopoverWidgetAction;

namespace Vesk {
class AbstractIssueTracker;
}

// Gives the tracker its issues list and the "Show Issues..." popover action that shows it;
// both belong to the tracker and go with it.
PopoverWidgetAction *createIssuesAction(Vesk::AbstractIssueTracker &tracker);
