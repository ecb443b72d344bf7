/*
 * Answers a screen reader's questions about one painted part by handing them, with the part's
 * index, to the container. Text, role, state and rectangle first check isValid(), because the
 * container may have fewer parts by the time a reader asks. Actions pass a second gate,
 * takesActions(), which also puts the container's widget to AccessibleInputGuard. The part is a
 * leaf with a parent and a window, but no children.
 */
#include "gui_kit/accessibleitem.h"

#include "gui_kit/accessibleinputguard.h"
#include "gui_kit/accessibleitemcontainer.h"

#include <QWidget>

AccessibleItem::AccessibleItem(AccessibleItemContainer *container, int index)
    : m_container(container), m_index(index)
{
}

bool AccessibleItem::isValid() const
{
    // Only the upper bound needs a test, as AccessibleItemContainer::item() makes no part for a
    // negative index. Part 2 of three is valid, turns invalid when the count drops to 2, and is
    // valid again if the count grows back.
    return m_container->isValid() && m_index < m_container->itemCount();
}

// No object of its own: a part is no QObject, and the cache must not tie it to the widget.
QObject *AccessibleItem::object() const
{
    return nullptr;
}

QWindow *AccessibleItem::window() const
{
    return m_container->window();
}

QAccessibleInterface *AccessibleItem::parent() const
{
    return m_container;
}

QAccessibleInterface *AccessibleItem::child(int) const
{
    return nullptr;
}

int AccessibleItem::childCount() const
{
    return 0;
}

int AccessibleItem::indexOfChild(const QAccessibleInterface *) const
{
    return -1;
}

QAccessibleInterface *AccessibleItem::childAt(int, int) const
{
    return nullptr;
}

QString AccessibleItem::text(QAccessible::Text text) const
{
    return isValid() ? m_container->itemText(m_index, text) : QString();
}

void AccessibleItem::setText(QAccessible::Text, const QString &) {}

QRect AccessibleItem::rect() const
{
    if (!isValid())
        return QRect();
    const QRect local = m_container->itemRect(m_index);
    const auto *widget = static_cast<const QWidget *>(m_container->object());
    // Only the corner is mapped to the screen; the size stays as it is. An empty rectangle is not
    // mapped, so a part that is not shown never reports a screen position.
    return local.isEmpty() ? QRect() : QRect(widget->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::Role AccessibleItem::role() const
{
    return isValid() ? m_container->itemRole(m_index) : QAccessible::NoRole;
}

QAccessible::State AccessibleItem::state() const
{
    if (!isValid()) {
        // A default State has every flag clear and would read as a usable part, so a reader still
        // holding this interface is told through the invalid flag.
        QAccessible::State gone;
        gone.invalid = true;
        return gone;
    }
    return m_container->itemState(m_index);
}

void *AccessibleItem::interface_cast(QAccessible::InterfaceType type)
{
    // The cast to the action base matters: with two base classes that subobject can lie at another
    // address than the object itself, and the caller turns the void pointer straight back into the
    // action interface.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
}

bool AccessibleItem::takesActions() const
{
    return isValid() && AccessibleInputGuard::takesActions(qobject_cast<const QWidget *>(m_container->object()));
}

QStringList AccessibleItem::actionNames() const
{
    return takesActions() ? m_container->itemActionNames(m_index) : QStringList();
}

// A part of a disabled widget, or of a window a modal dialog blocks, is out of reach as under the
// mouse: the container need not ask.
void AccessibleItem::doAction(const QString &action)
{
    // The name is looked up in what the container offers now, so an action withdrawn since the
    // reader fetched its list is dropped. Containers rely on this and do not repeat the check in
    // doItemAction().
    if (takesActions() && m_container->itemActionNames(m_index).contains(action))
        m_container->doItemAction(m_index, action);
}

QString AccessibleItem::localizedActionName(const QString &action) const
{
    return m_container->itemLocalizedActionName(action);
}

QStringList AccessibleItem::keyBindingsForAction(const QString &) const
{
    return {};
}
