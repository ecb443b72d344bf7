/*
 * Turns the painted parts of a widget into child interfaces, made on demand in item() and
 * registered with Qt's accessibility cache. m_items maps an index to the id of its current
 * interface; forgetItem() moves an id to m_forgotten and queues its deletion, and the destructor
 * deletes what both still hold. Subclasses answer by index for count, text, role and rectangle,
 * and may extend the default state and actions. child() and indexOfChild() must agree on one
 * numbering, in which the parts follow the child widgets.
 */
#include "gui_kit/accessibleitemcontainer.h"

#include "gui_kit/accessibleinputguard.h"
#include "gui_kit/accessibleitem.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>

AccessibleItemContainer::AccessibleItemContainer(QWidget *widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role)
{
}

AccessibleItemContainer::~AccessibleItemContainer()
{
    // Each part keeps a plain pointer to this container, so none may outlive it.
    for (const QAccessible::Id id : qAsConst(m_items))
        QAccessible::deleteAccessibleInterface(id);
    // The queued call of forgetItem() may have deleted some of these already, hence the lookup
    // before each deletion.
    for (const QAccessible::Id id : qAsConst(m_forgotten))
        if (QAccessible::accessibleInterface(id))
            QAccessible::deleteAccessibleInterface(id);
}

QAccessible::State AccessibleItemContainer::itemState(int index) const
{
    QAccessible::State state;
    const QWidget *shown = widget();
    state.disabled = !shown->isEnabled();
    // An empty rectangle is enough to make a part invisible, so a subclass hides a part from
    // readers by returning one from itemRect().
    state.invisible = !shown->isVisible() || itemRect(index).isEmpty();
    state.offscreen = state.invisible;
    return state;
}

QStringList AccessibleItemContainer::itemActionNames(int) const
{
    return {};
}

void AccessibleItemContainer::doItemAction(int, const QString &) {}

QString AccessibleItemContainer::itemLocalizedActionName(const QString &action) const
{
    return QAccessibleWidget::localizedActionName(action);
}

QAccessibleInterface *AccessibleItemContainer::item(int index) const
{
    if (index < 0 || index >= itemCount())
        return nullptr;
    // value() gives 0 for an index that has no interface yet, and Qt hands out no id of 0, so the
    // two cases cannot be confused.
    if (const QAccessible::Id id = m_items.value(index))
        return QAccessible::accessibleInterface(id);
    // The part needs a non-const container to run doItemAction(), while the queries that lead here
    // are const.
    auto *part = new AccessibleItem(const_cast<AccessibleItemContainer *>(this), index);
    m_items.insert(index, QAccessible::registerAccessibleInterface(part));
    return part;
}

void AccessibleItemContainer::forgetItem(int index) const
{
    // Taking the id out at once means that an item() call made before the queued deletion already
    // gets a new interface.
    const QAccessible::Id id = m_items.take(index);
    if (!id)
        return;
    // Ids whose deletion has run are dropped here, which keeps the list from growing with every
    // part ever forgotten.
    m_forgotten.erase(std::remove_if(m_forgotten.begin(), m_forgotten.end(),
                                     [](QAccessible::Id gone) { return !QAccessible::accessibleInterface(gone); }),
                      m_forgotten.end());
    m_forgotten.append(id);
    // The call captures the id and not the container, which may be destroyed before the event loop
    // gets here; its destructor has then deleted the part and the lookup finds nothing.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [id] {
            if (QAccessible::accessibleInterface(id))
                QAccessible::deleteAccessibleInterface(id);
        },
        Qt::QueuedConnection);
}

void AccessibleItemContainer::announceItemState(QWidget *widget, int index, const QAccessible::State &changed)
{
    if (!QAccessible::isActive())
        return;
    // The widget may have an interface of another kind or none; both end as a null container, and
    // the change is not announced.
    auto *container = dynamic_cast<AccessibleItemContainer *>(QAccessible::queryAccessibleInterface(widget));
    QAccessibleInterface *part = container ? container->item(index) : nullptr;
    if (!part)
        return;
    QAccessibleStateChangeEvent event(part, changed);
    QAccessible::updateAccessibility(&event);
}

// A name given to the widget wins over the one its kind has.
QString AccessibleItemContainer::text(QAccessible::Text text) const
{
    const QString own = QAccessibleWidget::text(text);
    return text == QAccessible::Name && own.isEmpty() ? kindName() : own;
}

QString AccessibleItemContainer::kindName() const
{
    return QString();
}

int AccessibleItemContainer::widgetChildCount() const
{
    return QAccessibleWidget::childCount();
}

int AccessibleItemContainer::childCount() const
{
    return widgetChildCount() + itemCount();
}

QAccessibleInterface *AccessibleItemContainer::child(int index) const
{
    const int widgets = widgetChildCount();
    // With 2 child widgets and 3 parts, child(1) is a widget, child(2) is part 0, and child(5)
    // asks for part 3, which is null.
    return index < widgets ? QAccessibleWidget::child(index) : item(index - widgets);
}

int AccessibleItemContainer::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *part = dynamic_cast<const AccessibleItem *>(child);
    // A part of another container falls through to the base, as its index means nothing here. One
    // of this container's parts past the count gives -1, so it is not taken for a child.
    if (part && part->parent() == this)
        return part->index() < itemCount() ? widgetChildCount() + part->index() : -1;
    return QAccessibleWidget::indexOfChild(child);
}

QAccessibleInterface *AccessibleItemContainer::childAt(int x, int y) const
{
    // Child widgets are asked first because they are painted over their parent. The point is in
    // screen coordinates, while itemRect() uses the widget's.
    if (QAccessibleInterface *found = QAccessibleWidget::childAt(x, y))
        return found;
    const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
    for (int index = 0; index < itemCount(); ++index) {
        if (itemRect(index).contains(local))
            return item(index);
    }
    return nullptr;
}

QStringList AccessibleItemContainer::actionNames() const
{
    return AccessibleInputGuard::takesActions(widget()) ? QAccessibleWidget::actionNames() : QStringList();
}

void AccessibleItemContainer::doAction(const QString &action)
{
    // Asked again here, since the widget may have stopped taking actions after the reader fetched
    // the names.
    if (AccessibleInputGuard::takesActions(widget()))
        QAccessibleWidget::doAction(action);
}
