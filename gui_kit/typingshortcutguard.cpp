/*
 * Answers Qt's ShortcutOverride query on behalf of the widget being typed into. The constructor
 * hooks the filter into the application, and eventFilter() then tests the event, the widget, the
 * key and the window in turn. An accepted override makes Qt deliver the key as an ordinary key
 * press instead of activating a shortcut.
 */
#include "gui_kit/typingshortcutguard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

TypingShortcutGuard::TypingShortcutGuard(QWidget *page, const QList<QKeySequence> &guarded)
    : QObject(page), m_page(page), m_guarded(guarded)
{
    qApp->installEventFilter(this);
}

TypingShortcutGuard::~TypingShortcutGuard()
{
    qApp->removeEventFilter(this);
}

bool TypingShortcutGuard::takesTyping(const QWidget *widget)
{
    if (!widget)
        return false;
    if (const auto *field = qobject_cast<const QLineEdit *>(widget))
        return !field->isReadOnly();
    if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->isEditable();
    if (qobject_cast<const QAbstractSpinBox *>(widget))
        return true;
    if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        return !text->isReadOnly();
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(widget))
        return !text->isReadOnly();
    return false;
}

bool TypingShortcutGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
        return false;
    const auto *widget = static_cast<QWidget *>(watched);
    // The edit of a text view is its viewport's parent.
    if (!takesTyping(widget) && !takesTyping(widget->parentWidget()))
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // The keypad flag is masked out so that 5 on the keypad matches a guarded plain 5; Shift, Ctrl
    // and Alt stay part of the comparison.
    const QKeySequence pressed(int(key->modifiers() & ~Qt::KeypadModifier) | key->key());
    if (!m_guarded.contains(pressed))
        return false;
    // A popover's field is in a window of its own over the page's.
    const QWidget *window = widget->window();
    const QWidget *pageWindow = m_page->window();
    // Climbs from each window to the one its parent widget sits in, until it meets the page's
    // window or runs out of parents; a window unrelated to the page ends up unequal and keeps its
    // shortcuts.
    while (window && window != pageWindow && window->parentWidget())
        window = window->parentWidget()->window();
    if (window != pageWindow)
        return false;
    event->accept();
    return true;
}
