/*
 * Describes a QComboBox through its current value, its open or closed state and up to two
 * children, and opens or closes its list on request. childCount(), child() and indexOfChild()
 * share one order, the list first and the line edit last, and have to change together.
 */
#include "gui_kit/accessiblecombobox.h"

#include "gui_kit/accessibleinputguard.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

// Objects connected to activated(int) are reported as controlled by this combo box in its
// relations.
AccessibleComboBox::AccessibleComboBox(QWidget *widget) : QAccessibleWidget(widget, QAccessible::ComboBox)
{
    addControllingSignal(QStringLiteral("activated(int)"));
}

QComboBox *AccessibleComboBox::comboBox() const
{
    return static_cast<QComboBox *>(widget());
}

QString AccessibleComboBox::text(QAccessible::Text text) const
{
    // While the user types, the value is the text in the line edit, even if no entry matches it.
    if (text == QAccessible::Value)
        return comboBox()->isEditable() && comboBox()->lineEdit() ? comboBox()->lineEdit()->text()
                                                                  : comboBox()->currentText();
    return QAccessibleWidget::text(text);
}

QAccessible::State AccessibleComboBox::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    state.expanded = comboBox()->view() && comboBox()->view()->isVisible();
    state.collapsed = !state.expanded;
    state.editable = comboBox()->isEditable();
    return state;
}

int AccessibleComboBox::childCount() const
{
    return (comboBox()->view() ? 1 : 0) + (comboBox()->isEditable() && comboBox()->lineEdit() ? 1 : 0);
}

QAccessibleInterface *AccessibleComboBox::child(int index) const
{
    if (index == 0 && comboBox()->view())
        return QAccessible::queryAccessibleInterface(comboBox()->view());
    // The line edit is the last child: index 1 behind the list, or 0 if there were no list. A
    // combo box that is not editable stops at the list.
    if (index == childCount() - 1 && comboBox()->isEditable() && comboBox()->lineEdit())
        return QAccessible::queryAccessibleInterface(comboBox()->lineEdit());
    return nullptr;
}

int AccessibleComboBox::indexOfChild(const QAccessibleInterface *child) const
{
    for (int index = 0; index < childCount(); ++index) {
        // Comparing pointers works because Qt caches one interface per object and returns the same
        // one each time.
        if (this->child(index) == child)
            return index;
    }
    return -1;
}

QStringList AccessibleComboBox::actionNames() const
{
    if (!AccessibleInputGuard::takesActions(comboBox()))
        return {};
    return {showMenuAction(), pressAction()};
}

// A disabled or blocked combo box opens no list, as under the mouse.
void AccessibleComboBox::doAction(const QString &action)
{
    // Show menu and press do the same, and any other action is ignored.
    if ((action != showMenuAction() && action != pressAction()) || !AccessibleInputGuard::takesActions(comboBox()))
        return;
    // Either action is a switch: it closes a list that is open.
    if (comboBox()->view() && comboBox()->view()->isVisible())
        comboBox()->hidePopup();
    else
        comboBox()->showPopup();
}

QStringList AccessibleComboBox::keyBindingsForAction(const QString &) const
{
    return {};
}
