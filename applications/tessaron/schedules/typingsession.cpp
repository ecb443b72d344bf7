/*
 * Sorts the key presses of a spin box into keys that type a text and keys that finish or cancel
 * it. handle() asks keyPress(), which sends typing keys straight to the line edit and makes the
 * session active; it then runs take or restore, and its result tells the caller whether the key is
 * used up. report() shows a refusal below the field.
 */
#include "schedules/typingsession.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>

namespace {

bool isMoveKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End;
}

} // namespace

TypingSession::Key TypingSession::keyPress(QAbstractSpinBox *box, QLineEdit *edit, QKeyEvent *event)
{
    if (box->isReadOnly())
        return Key::Other;
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return m_active ? Key::Finish : Key::Other;
    if (key == Qt::Key_Escape)
        return m_active ? Key::Cancel : Key::Other;
    const QString text = event->text();
    const bool printable = modifiers == Qt::NoModifier && !text.isEmpty() && text.at(0).isPrint();
    const bool erase = modifiers == Qt::NoModifier && (key == Qt::Key_Backspace || key == Qt::Key_Delete);
    // Arrows, Home and End count as typing only once a text is begun. Up, Down and Tab finish such
    // a text, and without one they are the box's own.
    if (!printable && !erase && !(m_active && isMoveKey(key) && modifiers == Qt::NoModifier))
        return m_active && (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Tab) ? Key::Finish : Key::Other;
    // The first key over a selected section starts a new text: the field is typed afresh.
    if (!m_active && printable && edit->hasSelectedText())
        edit->selectAll();
    m_active = true;
    QCoreApplication::sendEvent(edit, event);
    event->accept();
    return Key::Typed;
}

bool TypingSession::handle(QAbstractSpinBox *box, QLineEdit *edit, QKeyEvent *event, const std::function<void()> &take,
                           const std::function<void()> &restore)
{
    switch (keyPress(box, edit, event)) {
    case Key::Typed:
        return true;
    case Key::Finish:
        take();
        // Not used up: the caller can still let the key act on the value just taken. Unlike
        // cancel, this leaves ending the session to take().
        return false;
    case Key::Cancel:
        end();
        restore();
        return true;
    case Key::Other:
        return false;
    }
    return false;
}

bool TypingSession::report(QWidget *field, const QString &refusal)
{
    if (refusal.isEmpty())
        return true;
    if (field->isVisible())
        QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), refusal, field);
    return false;
}
