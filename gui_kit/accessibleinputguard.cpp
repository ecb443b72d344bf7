/*
 * Wraps one of Qt's accessible interfaces and decides, at the moment of each call, whether a
 * change may go through. Questions are forwarded to the inner interface, while changes first pass
 * takesInput() or allows(), both of which rest on takesActions(). That check reads a list of
 * blocked windows shared by the whole application, which ModalWatcher keeps up to date once
 * followModalWindows() has installed it. A refused change is dropped silently.
 */
#include "gui_kit/accessibleinputguard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace {

// The windows a modal dialog blocks now. Qt says so to each window as it changes, and keeps the
// answer itself where no public call reaches it.
class ModalWatcher : public QObject
{
public:
    using QObject::QObject;

    // A null window counts as not blocked, which covers a widget whose native window has not been
    // created yet.
    bool blocks(const QWindow *window) const
    {
        return window && std::find(m_blocked.begin(), m_blocked.end(), window) != m_blocked.end();
    }

protected:
    // Installed on the application object, so it sees the events of all objects in the GUI thread
    // and has to let each of them pass by returning false.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // The cast below is unchecked; isWindowType() makes sure that the object is a QWindow.
        if ((type == QEvent::WindowBlocked || type == QEvent::WindowUnblocked) && watched->isWindowType()) {
            auto *window = static_cast<QWindow *>(watched);
            // The window's old entry goes in both cases, so it is listed once at most and a single
            // unblock clears it. Entries whose window has been deleted have become null and are
            // swept out in the same pass.
            m_blocked.erase(std::remove_if(m_blocked.begin(), m_blocked.end(),
                                           [window](const QPointer<QWindow> &known) { return !known || known == window; }),
                            m_blocked.end());
            if (type == QEvent::WindowBlocked)
                m_blocked.emplace_back(window);
        }
        return false;
    }

private:
    std::vector<QPointer<QWindow>> m_blocked;
};

// The application object owns the watcher. When it deletes it, this pointer turns null, and
// takesActions() then goes by the enabled state alone.
QPointer<ModalWatcher> &watcher()
{
    static QPointer<ModalWatcher> instance;
    return instance;
}

// A widget without the property yields an invalid QVariant, which reads as false: a slider, for
// one, is never held to be read-only.
bool isReadOnly(const QWidget *widget)
{
    // Every Qt editor that can be read-only has the property.
    return widget->property("readOnly").toBool();
}

} // namespace

// The id is kept because the destructor releases the inner interface through the cache, which
// works by id.
AccessibleInputGuard::AccessibleInputGuard(QAccessibleInterface *qtInterface)
    : m_qt(qtInterface), m_qtId(QAccessible::uniqueId(qtInterface))
{
}

// The cache keeps Qt's interface under its id, and the object under this one: it goes with this.
AccessibleInputGuard::~AccessibleInputGuard()
{
    // A plain delete would leave the cache with a pointer to a destroyed interface.
    QAccessible::deleteAccessibleInterface(m_qtId);
}

// Only changes after this call are seen, so it has to run before the first modal dialog opens. A
// second call does nothing while the watcher lives.
void AccessibleInputGuard::followModalWindows()
{
    if (watcher() || !QCoreApplication::instance())
        return;
    watcher() = new ModalWatcher(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watcher());
}

bool AccessibleInputGuard::takesActions(const QWidget *widget)
{
    if (!widget || !widget->isEnabled())
        return false;
    // Blocking is recorded per top-level window, so a nested control is judged by the window it
    // sits in.
    const QWidget *top = widget->window();
    return !watcher() || !watcher()->blocks(top ? top->windowHandle() : nullptr);
}

bool AccessibleInputGuard::takesInput(const QWidget *widget)
{
    return takesActions(widget) && !isReadOnly(widget);
}

// Null if the object is gone or is no widget; takesActions() then says no, and every change is
// refused.
QWidget *AccessibleInputGuard::widget() const
{
    return qobject_cast<QWidget *>(m_qt->object());
}

// A read-only control still takes the focus and shows its menu (to copy from it); nothing else.
bool AccessibleInputGuard::allows(const QString &action) const
{
    const QWidget *shown = widget();
    if (!takesActions(shown))
        return false;
    return !isReadOnly(shown) || action == setFocusAction() || action == showMenuAction();
}

// This and the other plain queries go straight to Qt's interface with nothing stored here, so the
// answers follow the control as it changes.
bool AccessibleInputGuard::isValid() const
{
    return m_qt->isValid();
}

QObject *AccessibleInputGuard::object() const
{
    return m_qt->object();
}

QWindow *AccessibleInputGuard::window() const
{
    return m_qt->window();
}

QVector<QPair<QAccessibleInterface *, QAccessible::Relation>>
AccessibleInputGuard::relations(QAccessible::Relation match) const
{
    return m_qt->relations(match);
}

QAccessibleInterface *AccessibleInputGuard::focusChild() const
{
    return m_qt->focusChild();
}

QAccessibleInterface *AccessibleInputGuard::childAt(int x, int y) const
{
    return m_qt->childAt(x, y);
}

QAccessibleInterface *AccessibleInputGuard::parent() const
{
    return m_qt->parent();
}

QAccessibleInterface *AccessibleInputGuard::child(int index) const
{
    return m_qt->child(index);
}

int AccessibleInputGuard::childCount() const
{
    return m_qt->childCount();
}

int AccessibleInputGuard::indexOfChild(const QAccessibleInterface *child) const
{
    return m_qt->indexOfChild(child);
}

QString AccessibleInputGuard::text(QAccessible::Text text) const
{
    return m_qt->text(text);
}

void AccessibleInputGuard::setText(QAccessible::Text text, const QString &value)
{
    if (takesInput(widget()))
        m_qt->setText(text, value);
}

QRect AccessibleInputGuard::rect() const
{
    return m_qt->rect();
}

QAccessible::Role AccessibleInputGuard::role() const
{
    return m_qt->role();
}

QAccessible::State AccessibleInputGuard::state() const
{
    return m_qt->state();
}

QColor AccessibleInputGuard::foregroundColor() const
{
    return m_qt->foregroundColor();
}

QColor AccessibleInputGuard::backgroundColor() const
{
    return m_qt->backgroundColor();
}

// The kinds that change the control are answered here, the others by Qt's interface itself.
void *AccessibleInputGuard::interface_cast(QAccessible::InterfaceType type)
{
    void *qt = m_qt->interface_cast(type);
    // An interface Qt does not offer is not offered here either. The action, value and editable
    // text methods below depend on this: they use the inner interface without a null check, so
    // they may be called only on a pointer obtained here.
    if (!qt)
        return nullptr;
    switch (type) {
    case QAccessible::ActionInterface:
        // Each cast picks the matching base of this object, since the caller turns the untyped
        // pointer back into exactly that type.
        return static_cast<QAccessibleActionInterface *>(this);
    case QAccessible::ValueInterface:
        return static_cast<QAccessibleValueInterface *>(this);
    case QAccessible::EditableTextInterface:
        return static_cast<QAccessibleEditableTextInterface *>(this);
    default:
        // Reading text, for instance, goes directly to Qt's interface and does not pass through
        // this object again.
        return qt;
    }
}

QStringList AccessibleInputGuard::actionNames() const
{
    QStringList names = m_qt->actionInterface()->actionNames();
    // If Qt offers increase, decrease and set focus, a read-only control keeps only set focus, and
    // a disabled one keeps none.
    names.erase(std::remove_if(names.begin(), names.end(), [this](const QString &name) { return !allows(name); }),
                names.end());
    return names;
}

QString AccessibleInputGuard::localizedActionName(const QString &action) const
{
    return m_qt->actionInterface()->localizedActionName(action);
}

QString AccessibleInputGuard::localizedActionDescription(const QString &action) const
{
    return m_qt->actionInterface()->localizedActionDescription(action);
}

void AccessibleInputGuard::doAction(const QString &action)
{
    // Checked apart from actionNames(), as a caller may hold names it read before the control was
    // disabled or blocked.
    if (allows(action))
        m_qt->actionInterface()->doAction(action);
}

QStringList AccessibleInputGuard::keyBindingsForAction(const QString &action) const
{
    return m_qt->actionInterface()->keyBindingsForAction(action);
}

QVariant AccessibleInputGuard::currentValue() const
{
    return m_qt->valueInterface()->currentValue();
}

void AccessibleInputGuard::setCurrentValue(const QVariant &value)
{
    // Stricter than for actions: a read-only control has no exceptions here, and the limits and
    // the current value can still be read.
    if (takesInput(widget()))
        m_qt->valueInterface()->setCurrentValue(value);
}

QVariant AccessibleInputGuard::maximumValue() const
{
    return m_qt->valueInterface()->maximumValue();
}

QVariant AccessibleInputGuard::minimumValue() const
{
    return m_qt->valueInterface()->minimumValue();
}

QVariant AccessibleInputGuard::minimumStepSize() const
{
    return m_qt->valueInterface()->minimumStepSize();
}

void AccessibleInputGuard::deleteText(int startOffset, int endOffset)
{
    if (takesInput(widget()))
        m_qt->editableTextInterface()->deleteText(startOffset, endOffset);
}

void AccessibleInputGuard::insertText(int offset, const QString &text)
{
    if (takesInput(widget()))
        m_qt->editableTextInterface()->insertText(offset, text);
}

void AccessibleInputGuard::replaceText(int startOffset, int endOffset, const QString &text)
{
    // One check covers the whole replacement, so it is passed on complete or not at all.
    if (takesInput(widget()))
        m_qt->editableTextInterface()->replaceText(startOffset, endOffset, text);
}
