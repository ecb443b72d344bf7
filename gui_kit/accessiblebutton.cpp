/*
 * Answers accessibility queries about a QAbstractButton from its live state, and turns actions
 * from the bus into clicks, an opened menu or a triggered menu entry. menu() decides much of it:
 * the role, the offered actions and the child items depend on whether it finds one, and
 * opensMenuOnPress() tells a button that only opens its menu from one with a press of its own. The
 * item methods address menu entries by their position in entries(), which is built afresh on each
 * call. Both doAction() and doItemAction() ask AccessibleInputGuard before they touch anything.
 */
#include "gui_kit/accessiblebutton.h"

#include "gui_kit/accessibleinputguard.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace {

// Removes a marking ampersand and searches on from the next place, so the one a pair leaves behind
// is kept: "A&&B" loses the ampersand at 1, the search resumes at 2, and "A&B" remains, while
// "E&xit" becomes "Exit". An ampersand at the very end of the text stays.
QString withoutMnemonic(QString text)
{
    // "&&" stands for one ampersand; any other '&' only marks the mnemonic.
    for (int at = text.indexOf(QLatin1Char('&')); at != -1 && at < text.size() - 1;
         at = text.indexOf(QLatin1Char('&'), at + 1))
        text.remove(at, 1);
    return text;
}

} // namespace

AccessibleButton::AccessibleButton(QWidget *widget) : AccessibleItemContainer(widget, QAccessible::Button) {}

// The cast is unchecked, so the widget given to the constructor must be a QAbstractButton; the
// factory casts the object to one before it makes this interface.
QAbstractButton *AccessibleButton::button() const
{
    return static_cast<QAbstractButton *>(widget());
}

// Null for a button without a menu and for kinds other than tool and push buttons. A tool button's
// own menu goes before that of its default action.
QMenu *AccessibleButton::menu() const
{
    if (const auto *tool = qobject_cast<const QToolButton *>(widget()))
        return tool->menu() ? tool->menu() : (tool->defaultAction() ? tool->defaultAction()->menu() : nullptr);
    if (const auto *push = qobject_cast<const QPushButton *>(widget()))
        return push->menu();
    return nullptr;
}

// A push button with a menu does nothing else when pressed. A tool button does so only in
// InstantPopup mode; in the other popup modes a press is still a click.
bool AccessibleButton::opensMenuOnPress() const
{
    if (!menu())
        return false;
    const auto *tool = qobject_cast<const QToolButton *>(widget());
    return !tool || tool->popupMode() == QToolButton::InstantPopup;
}

// The position in this list is the child index: of Open, a separator, a hidden Save and Close,
// Open is 0 and Close is 1. Showing or hiding an action shifts the indexes after it.
QList<QAction *> AccessibleButton::entries() const
{
    QList<QAction *> shown;
    if (const QMenu *entries = menu()) {
        for (QAction *action : entries->actions()) {
            if (!action->isSeparator() && action->isVisible())
                shown << action;
        }
    }
    return shown;
}

QAccessible::Role AccessibleButton::role() const
{
    const auto *tool = qobject_cast<const QToolButton *>(widget());
    // A menu outranks checkability: a checkable tool button with a menu reads as a menu button,
    // and only its state tells that it can be checked.
    if (menu())
        return opensMenuOnPress() ? QAccessible::ButtonMenu : QAccessible::ButtonDropDown;
    if (qobject_cast<const QCheckBox *>(widget()))
        return QAccessible::CheckBox;
    const QAbstractButton *shown = button();
    // A checkable push button that is auto-exclusive is one choice among its siblings, so it reads
    // as a radio button; a tool button set up the same way reads as a check box.
    if (qobject_cast<const QRadioButton *>(widget()) || (shown->isCheckable() && shown->autoExclusive() && !tool))
        return QAccessible::RadioButton;
    return shown->isCheckable() ? QAccessible::CheckBox : QAccessible::Button;
}

QAccessible::State AccessibleButton::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    const QAbstractButton *shown = button();
    state.checkable = shown->isCheckable();
    state.checked = shown->isChecked();
    // A partly checked box also answers true to isChecked(), so the mixed state is reported beside
    // it.
    if (const auto *box = qobject_cast<const QCheckBox *>(shown))
        state.checkStateMixed = box->checkState() == Qt::PartiallyChecked;
    state.pressed = shown->isDown();
    if (const auto *push = qobject_cast<const QPushButton *>(shown))
        state.defaultButton = push->isDefault();
    state.hasPopup = menu() != nullptr;
    return state;
}

QString AccessibleButton::text(QAccessible::Text text) const
{
    const QAbstractButton *shown = button();
    if (text == QAccessible::Accelerator && !shown->shortcut().isEmpty())
        return shown->shortcut().toString(QKeySequence::NativeText);
    if (text != QAccessible::Name)
        return QAccessibleWidget::text(text);
    // The first source with a non-empty answer wins, so each later one is only a fallback: text
    // typed on the button hides its default action's, and a tool tip counts only when no form
    // label names the button.
    QString name = shown->accessibleName();
    if (name.isEmpty())
        name = withoutMnemonic(shown->text());
    if (const auto *tool = qobject_cast<const QToolButton *>(shown); name.isEmpty() && tool && tool->defaultAction())
        name = withoutMnemonic(tool->defaultAction()->text());
    // A form's label for it, as every other editor of the form is named.
    if (name.isEmpty())
        name = QAccessibleWidget::text(text);
    if (name.isEmpty())
        name = shown->toolTip();
    // The tool bar's own button for the tools that do not fit.
    if (name.isEmpty() && shown->objectName() == QLatin1String("qt_toolbar_ext_button"))
        name = tr("More tools");
    // A date picker's own buttons, which show only an arrow.
    if (name.isEmpty() && shown->objectName() == QLatin1String("qt_calendar_prevmonth"))
        name = tr("Previous month");
    if (name.isEmpty() && shown->objectName() == QLatin1String("qt_calendar_nextmonth"))
        name = tr("Next month");
    return name;
}

// A checkable tool button with a separate menu offers toggle, press and show menu, then what the
// base class adds. One that only opens its menu offers show menu in place of all three.
QStringList AccessibleButton::actionNames() const
{
    QStringList names;
    if (AccessibleInputGuard::takesActions(button())) {
        if (opensMenuOnPress()) {
            names << showMenuAction();
        } else {
            if (button()->isCheckable())
                names << toggleAction();
            names << pressAction();
            if (menu())
                names << showMenuAction();
        }
    }
    return AccessibleInputGuard::takesActions(button()) ? names + QAccessibleWidget::actionNames() : names;
}

// A click, not a flip of the check: the button's action, its group and its clicked listeners
// all hear it as from the mouse.
void AccessibleButton::doAction(const QString &action)
{
    QAbstractButton *shown = button();
    // Asked again here, since the button may have been disabled or blocked after the caller read
    // the action names.
    if (!AccessibleInputGuard::takesActions(shown))
        return;
    // Press and toggle stand for the menu where a press only opens it. The button is the timer's
    // context object, so the call is dropped if the button is deleted first.
    if (action == showMenuAction() || ((action == pressAction() || action == toggleAction()) && opensMenuOnPress())) {
        // The menu runs its own loop: the caller on the bus gets its answer first.
        QTimer::singleShot(0, shown, [shown] {
            if (auto *tool = qobject_cast<QToolButton *>(shown))
                tool->showMenu();
            else if (auto *push = qobject_cast<QPushButton *>(shown))
                push->showMenu();
        });
    } else if (action == pressAction() && qobject_cast<QPushButton *>(shown)) {
        // As Qt's own: the caller gets its answer before a dialog the button opens runs its loop.
        shown->animateClick();
    } else if (action == pressAction() || action == toggleAction()) {
        // Toggles of any kind and presses of all but push buttons come here; the click is made
        // before this returns.
        shown->click();
    } else {
        QAccessibleWidget::doAction(action);
    }
}

int AccessibleButton::itemCount() const
{
    return entries().size();
}

QString AccessibleButton::itemText(int index, QAccessible::Text text) const
{
    // value() gives null for an index outside the list, so an outdated index gets an empty answer.
    // The other item methods count on the same.
    const QAction *entry = entries().value(index);
    if (!entry)
        return QString();
    switch (text) {
    case QAccessible::Name:
        return withoutMnemonic(entry->text());
    case QAccessible::Accelerator:
        return entry->shortcut().toString(QKeySequence::NativeText);
    case QAccessible::Description:
        return entry->statusTip();
    default:
        return QString();
    }
}

QAccessible::Role AccessibleButton::itemRole(int) const
{
    return QAccessible::MenuItem;
}

QAccessible::State AccessibleButton::itemState(int index) const
{
    QAccessible::State state;
    const QAction *entry = entries().value(index);
    if (!entry)
        return state;
    // An entry of a disabled button cannot be reached, even if its own action is enabled.
    state.disabled = !entry->isEnabled() || !button()->isEnabled();
    state.checkable = entry->isCheckable();
    state.checked = entry->isChecked();
    state.hasPopup = entry->menu() != nullptr;
    // An entry was found, so menu() is not null here.
    state.offscreen = !menu()->isVisible();
    return state;
}

// Given in the button's coordinates, by way of the screen's: with the button at (100, 200) and the
// entry shown at (100, 230), the result starts at (0, 30). It is empty while the menu is closed,
// as the entry then has no place on the screen.
QRect AccessibleButton::itemRect(int index) const
{
    QAction *entry = entries().value(index);
    const QMenu *shownMenu = menu();
    if (!entry || !shownMenu->isVisible())
        return QRect();
    const QRect inMenu = shownMenu->actionGeometry(entry);
    return QRect(widget()->mapFromGlobal(shownMenu->mapToGlobal(inMenu.topLeft())), inMenu.size());
}

QStringList AccessibleButton::itemActionNames(int index) const
{
    const QAction *entry = entries().value(index);
    // An entry with a submenu only leads on to it, so no press is offered.
    if (!entry || !entry->isEnabled() || entry->menu())
        return {};
    return {pressAction()};
}

// As a chosen menu entry: the menu closes first, and the command runs once the caller on the bus
// has its answer, since it may open a dialog of its own.
void AccessibleButton::doItemAction(int index, const QString &action)
{
    QAction *entry = entries().value(index);
    if (!entry || action != pressAction() || !entry->isEnabled() || !AccessibleInputGuard::takesActions(button()))
        return;
    if (QMenu *open = menu(); open->isVisible())
        open->close();
    // The action is the timer's context object: if it is deleted before the timer fires, nothing
    // is triggered.
    QTimer::singleShot(0, entry, &QAction::trigger);
}
