/*
 * Describes each segment of a control as a button of its own. hasPushSegments() decides the kind,
 * and itemRole(), itemState() and itemActionNames() must all follow it: push segments are plain
 * buttons with one action, the others are radio buttons with a check state and two. Whatever the
 * action, the control receives a click on that segment.
 */
#include "gui_kit/accessiblesegmentedcontrol.h"

#include "gui_kit/segmentedcontrol.h"

#include <algorithm>

namespace {

// True for an empty text too, as none_of() holds for an empty range, so a segment with only an
// icon counts as wordless. "<<" is wordless, "2x" is not.
bool isWordless(const QString &text)
{
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

} // namespace

AccessibleSegmentedControl::AccessibleSegmentedControl(SegmentedControl *control)
    : AccessibleItemContainer(control, QAccessible::Grouping)
{
}

SegmentedControl *AccessibleSegmentedControl::control() const
{
    return static_cast<SegmentedControl *>(widget());
}

int AccessibleSegmentedControl::itemCount() const
{
    return control()->count();
}

QString AccessibleSegmentedControl::itemText(int index, QAccessible::Text text) const
{
    const QString shown = control()->segmentText(index);
    const QString tip = control()->segmentToolTip(index);
    switch (text) {
    case QAccessible::Name:
        // A segment "<<" with the tip "Back" is named "Back" and has no description; "Day" with
        // the tip "Show one day" keeps its text as name and the tip as description. The tip is
        // thus never read twice. A wordless segment without a tip keeps its sign as name.
        return isWordless(shown) && !tip.isEmpty() ? tip : shown;
    case QAccessible::Description:
        return isWordless(shown) ? QString() : tip;
    default:
        return QString();
    }
}

QAccessible::Role AccessibleSegmentedControl::itemRole(int) const
{
    return control()->hasPushSegments() ? QAccessible::Button : QAccessible::RadioButton;
}

QAccessible::State AccessibleSegmentedControl::itemState(int index) const
{
    QAccessible::State state = AccessibleItemContainer::itemState(index);
    state.disabled = state.disabled || !control()->isSegmentEnabled(index);
    // Push segments leave before the check flags are set, as a plain button has no lasting choice
    // to report.
    if (control()->hasPushSegments())
        return state;
    state.checkable = true;
    state.checked = index == control()->currentIndex();
    return state;
}

QRect AccessibleSegmentedControl::itemRect(int index) const
{
    return control()->segmentRect(index);
}

QStringList AccessibleSegmentedControl::itemActionNames(int index) const
{
    if (!control()->isEnabled() || !control()->isSegmentEnabled(index))
        return {};
    if (control()->hasPushSegments())
        return {pressAction()};
    return {toggleAction(), pressAction()};
}

// The name can be ignored because AccessibleItem::doAction() lets through only names from
// itemActionNames(), and toggle and press both mean a click.
void AccessibleSegmentedControl::doItemAction(int index, const QString &)
{
    control()->click(index);
}
